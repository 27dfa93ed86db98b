// The one way the app shows a number for a scanner: Code 39 bars when they carry the number
// exactly and fit their box with modules a scanner reads, else the number itself in plain
// type large enough to read out and key in. Every barcode of the app goes through here.
#pragma once

#include <string>
#include <string_view>

#include "engine/display.h"
#include "engine/files.h"
#include "engine/stage.h"
#include "engine/symbol.h"

namespace velora::codes {

// The narrowest module the bars get, in canvas units: at least one whole device pixel on
// the smallest screen the app runs on (720 × 1280, 2.2 pixels a unit).
inline constexpr double kNarrowestModule = 0.5;
// The plain number is never set smaller than this.
inline constexpr double kSmallestPlainSize = 16;

// Whether `number` is drawn as bars in a box `length` units long: Code 39 carries it as it
// stands and its symbol with the quiet zones is at least kNarrowestModule a module.
bool barsFit(std::string_view number, double length);

struct ShownCode {
    eng::Text* bars = nullptr;   // the bars, when drawn
    eng::Text* plain = nullptr;  // else the plain number
    eng::Text* node() const { return bars ? bars : plain; }
};

// `number` centred on (cx, cy) of `parent`, along a box `length` long and `across` high:
// the bars filling the box, or the plain number in bold black `plainSize` type, set
// smaller (down to kSmallestPlainSize) and then over more lines to stay within `length`.
// An empty number shows nothing.
ShownCode addCode39(eng::Group& parent, const std::string& number, double cx, double cy, double length,
                    double across, double plainSize);

// The QR code of `text` that the QR-code image service drew into `file` (in the temporary
// directory), painted as a square `side` units wide centred on (cx, cy): whole-pixel
// modules inside its four-module quiet zone, whatever margin and size the picture had.
// Null, and nothing added, when the picture does not hold a QR code of exactly `text`.
eng::Custom* addQrCode(eng::Group& parent, const eng::Files& files, const std::string& file,
                       const std::string& text, double cx, double cy, double side);

struct ShownSymbol {
    eng::Custom* code = nullptr;  // the code, when drawn
    eng::Text* digits = nullptr;  // the text read out under it
    eng::Text* plain = nullptr;   // else the text itself, in plain type
};

// `text` as a code the phone writes itself in `format` (engine/written_code.h: "qr",
// "ean13", "ean8", "upca", "code128", "code39"; empty is Code 39), centred on (cx, cy) in a
// box `width` × `height`: the code on top (a QR code square, bars as wide as the box) with
// the text in `digitsSize` type under it (none when `digitsSize` is 0). When the symbology does not carry the
// text as it stands, or its modules would be narrower than kNarrowestModule, the text alone in plain bold
// `plainSize` type, as addCode39 shows it. An empty text shows nothing.
ShownSymbol addWrittenCode(eng::Group& parent, std::string_view format, const std::string& text, double cx,
                           double cy, double width, double height, double plainSize, double digitsSize = 18);

// Whether `format` is drawn as Code 39 (empty, the cards kept before symbologies were).
bool isCode39(std::string_view format);

// How `parent`'s units land on the pixels of `stage`'s device, for boxes laid out in it
// (the parent's turns and scales from its own tree, which may hang in no stage yet).
eng::PixelGrid deviceGrid(const eng::Node& parent, const eng::Stage& stage);

// A kept card's number in the symbology it was scanned in, in the box `length` × `across`
// centred on (cx, cy): Code 39 as addCode39 draws it (bars filling the box), any other as
// addWrittenCode (the digits under it in `digitsSize` type). `node()` is what was drawn;
// `painted` the box in `parent`'s units that the code paints in on `grid`, its quiet zone
// included (or the plain number's box), which the texts beside it keep clear of, as of
// the digits under it.
struct ShownNumber {
    eng::Node* code = nullptr;
    eng::Text* plain = nullptr;
    eng::Text* digits = nullptr;
    eng::Rect painted;
    eng::Node* node() const { return code ? code : plain; }
};
ShownNumber addCardNumber(eng::Group& parent, std::string_view format, const std::string& number, double cx,
                          double cy, double length, double across, double plainSize, double digitsSize,
                          const eng::PixelGrid& grid);

// Where a one-line text beside the number (in the same parent, running towards the code
// along its length) must end to stay `gap` short of what the number paints: of a code it
// keeps clear with its whole line box (the marks above and below a Thai line are ink), of a
// text (the plain number, the digits under a code) with its body. `end` where nothing of
// the number is beside it.
double lineEndBeside(const ShownNumber& shown, const eng::Text& line, double end, double gap);

// The box of `node` in its parent's units.
eng::Rect boxInParent(const eng::Node& node);

}  // namespace velora::codes
