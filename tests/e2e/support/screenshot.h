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

    // Every symbol of `format` on the whole picture (Code 39 read as full ASCII), each once;
    // Code 39 is read in bands, so each strip is read on its own.
    std::vector<std::string> symbols(ZXing::BarcodeFormat format = ZXing::BarcodeFormat::Code39) const;

private:
    cairo_surface_t* surface_;
};

}  // namespace e2e
