#include "lib/code_bars.h"

#include <algorithm>

#include "class/myapp.h"
#include "engine/code39.h"
#include "engine/console.h"
#include "engine/qr_picture.h"
#include "engine/symbol.h"

namespace velora::codes {

namespace {

// The text drawn in the barcode font: the number between the start and stop marks.
std::string framed(std::string_view number) { return "*" + std::string(number) + "*"; }

}  // namespace

bool barsFit(std::string_view number, double length) {
    const auto symbol = eng::code39::symbol(framed(number));
    return symbol && eng::moduleWithin(*symbol, length, 0) >= kNarrowestModule;
}

ShownCode addCode39(eng::Group& parent, const std::string& number, double cx, double cy, double length,
                    double across, double plainSize) {
    ShownCode shown;
    if (number.empty()) return shown;
    if (barsFit(number, length)) {
        auto* bars = parent.add<eng::Text>(framed(number), myapp.FontBarcode, across / 0.8);
        bars->setBox(length, across);
        bars->setColor(eng::colors::black);
        bars->setPosition(cx, cy);
        shown.bars = bars;
        return shown;
    }
    auto* plain = parent.add<eng::Text>(number, myapp.mainFontBold, plainSize);
    plain->setColor(eng::colors::black);
    plain->setAlign(eng::TextAlign::Center);
    const double natural = plain->measured().width;
    if (natural > length) plain->setFontSize(std::max(kSmallestPlainSize, plainSize * length / natural));
    // Wider still: over as many lines as it takes, never cut (a number is typed whole).
    if (plain->measured().width > length) plain->setBox(length, 0);
    plain->setPosition(cx, cy);
    shown.plain = plain;
    return shown;
}

eng::Custom* addQrCode(eng::Group& parent, const eng::Files& files, const std::string& file,
                       const std::string& text, double cx, double cy, double side) {
    const auto path = files.path(file, eng::BaseDir::Temporary);
    auto symbol = path ? eng::qrSymbolFromPicture(*path, text) : std::nullopt;
    if (!symbol) {
        eng::console::print("QR code: " + file + " holds no QR code of the text it was asked for");
        return nullptr;
    }
    auto* qr =
        parent.add<eng::Custom>(side, side, [symbol = std::move(*symbol)](cairo_t* cr, double w, double h) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            eng::paintSymbol(cr, symbol, 0, 0, w, h);
        });
    qr->setName(file);
    qr->setPosition(cx, cy);
    return qr;
}

}  // namespace velora::codes
