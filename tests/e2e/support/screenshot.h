// A PNG screenshot of the app and the barcodes a real decoder reads on it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <ZXing/BarcodeFormat.h>

typedef struct _cairo_surface cairo_surface_t;

namespace e2e {

class Screenshot {
public:
    explicit Screenshot(const std::filesystem::path& png);
    ~Screenshot();
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    bool ok() const;
    int width() const;
    int height() const;

    // What a reader finds in a part given in canvas units (the screen is 320 x 580 of them);
    // "<nothing read>" when it finds nothing.
    std::string read(ZXing::BarcodeFormat format, double x, double y, double w, double h) const;

    // What zbar, a reader independent of ZXing, finds of `kind` ("qr" or "code39") in the
    // part; "<nothing read>" when it finds nothing.
    std::string readWithZbar(const std::string& kind, double x, double y, double w, double h) const;

    // The light margin, in modules, around the QR code in the part: the code found by ZXing,
    // its module its width over `modules`, the margin what stays light (the least of the four
    // sides). -1 when no QR code is found.
    int qrQuietModules(double x, double y, double w, double h, int modules) const;

    // Every symbol of `format` on the whole picture (Code 39 read as it stands, as the
    // counter readers do: the app draws no full-ASCII pairs), each once;
    // Code 39 is read in bands, so each strip is read on its own.
    std::vector<std::string> symbols(ZXing::BarcodeFormat format = ZXing::BarcodeFormat::Code39) const;

private:
    cairo_surface_t* surface_;
};

}  // namespace e2e
