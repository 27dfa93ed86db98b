// Codes for the app's screens in tests: QR code pictures as an image service draws them,
// and two independent readers of what a screen shows (the app's own decoder and zbar).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace eng {
class Renderer;
}

namespace velora::testing {

// A PNG of the QR code of `text`, `side` pixels square, with a light margin of `margin`
// modules (an image service's choice), sharp squares.
std::string qrPicturePng(const std::string& text, int side = 200, int margin = 4);

// A grey picture: what a part of the screen shows, for the readers below.
struct GreyPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // luminance, row by row
};

// What the renderer's screen, `deviceWidth` × `deviceHeight` pixels, shows in `part`
// (canvas units), as a grey picture at the device's pixels.
GreyPicture screenPart(const eng::Renderer& renderer, eng::Rect part, int deviceWidth, int deviceHeight);

// Writes the picture as a PNG (folders made as needed).
void savePicture(const GreyPicture& picture, const std::filesystem::path& file);

// The texts the app's own decoder (the scanner's, through a PNG file in `folder`) and zbar
// read on the picture, each for one kind ("code39", "qr", "ean13", "ean8", "upca",
// "code128"), with the symbology each says it read. "" when a reader finds nothing.
struct Readings {
    std::string app, zbar;
    std::string appFormat, zbarFormat;
};
Readings readCodes(const GreyPicture& picture, const std::string& kind, const std::filesystem::path& folder);

}  // namespace velora::testing
