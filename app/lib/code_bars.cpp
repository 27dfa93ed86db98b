/*
 * Shows a number or text as a scannable code, falling back to plain type when no symbol can be
 * made or its modules would be too narrow. addCardNumber chooses by format: Code 39 goes to
 * addCode39, which sets the framed number in a barcode font, and other formats go to
 * addWrittenCodeOn, which paints a symbol in a custom node. Both fall back on addPlainNumber. The
 * box addCardNumber records is what lineEndBeside later measures against. addQrCode stands apart:
 * it reads its symbol from a picture and has no plain fallback.
 */
#include "lib/code_bars.h"

#include <algorithm>

#include "class/myapp.h"
#include "engine/code39.h"
#include "engine/console.h"
#include "engine/qr_picture.h"
#include "engine/symbol.h"
#include "engine/written_code.h"

namespace velora::codes {

namespace {

// The text drawn in the barcode font: the number between the start and stop marks.
std::string framed(std::string_view number) { return "*" + std::string(number) + "*"; }

eng::Text* addPlainNumber(eng::Group& parent, const std::string& number, double cx, double cy, double length,
                          double plainSize) {
    auto* plain = parent.add<eng::Text>(number, myapp.mainFontBold, plainSize);
    plain->setColor(eng::colors::black);
    plain->setAlign(eng::TextAlign::Center);
    const double natural = plain->measured().width;
    // Width is taken to grow in step with type size. At size 24 and a length of 200, a number 300
    // wide is set at 16; one 400 wide would need 12 and is held at 16, which leaves it too wide
    // for one line.
    if (natural > length) plain->setFontSize(std::max(kSmallestPlainSize, plainSize * length / natural));
    // Wider still: over as many lines as it takes, never cut (a number is typed whole).
    if (plain->measured().width > length) plain->setBox(length, 0);
    plain->setPosition(cx, cy);
    return plain;
}

eng::Custom* addSymbol(eng::Group& parent, eng::Symbol symbol, double cx, double cy, double width,
                       double height) {
    // The symbol moves into the paint function, so the node carries what it needs for painting
    // after this call has returned.
    auto* code =
        parent.add<eng::Custom>(width, height, [symbol = std::move(symbol)](cairo_t* cr, double w, double h) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            eng::paintSymbol(cr, symbol, 0, 0, w, h);
        });
    code->setPosition(cx, cy);
    return code;
}

}  // namespace

bool barsFit(std::string_view number, double length) {
    // Measured with the start and stop marks on, as addCode39 draws it, since they take up length
    // too.
    const auto symbol = eng::code39::symbol(framed(number));
    return symbol && eng::moduleWithin(*symbol, length, 0) >= kNarrowestModule;
}

ShownCode addCode39(eng::Group& parent, const std::string& number, double cx, double cy, double length,
                    double across, double plainSize) {
    ShownCode shown;
    if (number.empty()) return shown;
    if (barsFit(number, length)) {
        // The type size is chosen so that 0.8 of it is the box height: `across` 40 gives size 50.
        auto* bars = parent.add<eng::Text>(framed(number), myapp.FontBarcode, across / 0.8);
        bars->setBox(length, across);
        bars->setColor(eng::colors::black);
        bars->setPosition(cx, cy);
        shown.bars = bars;
        return shown;
    }
    shown.plain = addPlainNumber(parent, number, cx, cy, length, plainSize);
    return shown;
}

eng::Custom* addQrCode(eng::Group& parent, const eng::Files& files, const std::string& file,
                       const std::string& text, double cx, double cy, double side) {
    const auto path = files.path(file, eng::BaseDir::Temporary);
    // A file without a path and a picture without the right code both end as nullopt, so they
    // share one message and a null return that callers must check for.
    auto symbol = path ? eng::qrSymbolFromPicture(*path, text) : std::nullopt;
    if (!symbol) {
        eng::console::print("QR code: " + file + " holds no QR code of the text it was asked for");
        return nullptr;
    }
    auto* qr = addSymbol(parent, std::move(*symbol), cx, cy, side, side);
    qr->setName(file);
    qr->setPosition(cx, cy);
    return qr;
}

eng::Rect boxInParent(const eng::Node& node) { return node.localTransform().mapRect(node.localBounds()); }

namespace {

// addWrittenCode; with a grid, `painted` gets where the code paints on it.
ShownSymbol addWrittenCodeOn(eng::Group& parent, std::string_view format, const std::string& text, double cx,
                             double cy, double width, double height, double plainSize, double digitsSize,
                             const eng::PixelGrid* grid, eng::Rect* painted) {
    ShownSymbol shown;
    if (text.empty()) return shown;
    // The line of digits under the code, and a gap between them.
    const double digitsLine = digitsSize > 0 ? digitsSize * 1.2 : 0;
    // With height 100 and digitsSize 18 the digits take 21.6 and the code gets 78.4. When the
    // digits use up the whole height, no symbol is tried and the plain text is shown.
    const double codeHeight = height - digitsLine;
    auto symbol = codeHeight > 0 ? eng::writtenSymbol(format, text) : std::nullopt;
    if (symbol) {
        // Bars take the full width; other symbols are square, bounded by the smaller side. In that
        // 78.4 of height, a box 200 wide gives a square of 78.4, and one 60 wide a square of 60.
        const double codeWidth = symbol->linear() ? width : std::min(width, codeHeight);
        const double across = symbol->linear() ? codeHeight : codeWidth;
        if (eng::moduleWithin(*symbol, codeWidth, across) >= kNarrowestModule) {
            const double top = cy - height / 2;
            eng::Rect box{cx - codeWidth / 2, top, codeWidth, across};
            // On a known grid the code's node is the box it paints in, no larger.
            if (grid) box = eng::symbolPaintBox(*symbol, box, *grid);
            if (painted) *painted = box;
            shown.code =
                addSymbol(parent, std::move(*symbol), box.centerX(), box.centerY(), box.width, box.height);
            shown.code->setName("code:" + std::string(format.empty() ? "code39" : format));
            if (digitsSize <= 0) return shown;
            shown.digits = parent.add<eng::Text>(text, myapp.mainFontBold, digitsSize);
            shown.digits->setColor(eng::colors::black);
            shown.digits->setAlign(eng::TextAlign::Center);
            // Placed from the code's own height and not from the foot of the box, so the digits
            // stay close under a square smaller than the room it had.
            shown.digits->setPosition(cx, top + across + digitsLine / 2);
            return shown;
        }
    }
    // Reached both without a symbol and with one whose modules are too narrow; nothing has been
    // added to the parent by then.
    shown.plain = addPlainNumber(parent, text, cx, cy, width, plainSize);
    return shown;
}

}  // namespace

ShownSymbol addWrittenCode(eng::Group& parent, std::string_view format, const std::string& text, double cx,
                           double cy, double width, double height, double plainSize, double digitsSize) {
    return addWrittenCodeOn(parent, format, text, cx, cy, width, height, plainSize, digitsSize, nullptr,
                            nullptr);
}

bool isCode39(std::string_view format) { return format.empty() || format == "code39"; }

eng::PixelGrid deviceGrid(const eng::Node& parent, const eng::Stage& stage) {
    // Worked out from the parent's transform as it stands now, so place, turn and scale the parent
    // before asking.
    return eng::pixelGridOf(eng::Matrix::scaling(stage.pixelScaleX(), stage.pixelScaleY()) *
                            parent.canvasTransform());
}

ShownNumber addCardNumber(eng::Group& parent, std::string_view format, const std::string& number, double cx,
                          double cy, double length, double across, double plainSize, double digitsSize,
                          const eng::PixelGrid& grid) {
    ShownNumber shown;
    if (isCode39(format)) {
        const ShownCode code = addCode39(parent, number, cx, cy, length, across, plainSize);
        // Code 39 gets no line of digits, so digitsSize plays no part on this path.
        shown = {code.bars, code.plain, nullptr, {}};
        if (code.bars)
            shown.painted =
                eng::symbolPaintBox(*eng::code39::symbol(code.bars->text()), boxInParent(*code.bars), grid);
    } else {
        const ShownSymbol code = addWrittenCodeOn(parent, format, number, cx, cy, length, across, plainSize,
                                                  digitsSize, &grid, &shown.painted);
        shown.code = code.code;
        shown.plain = code.plain;
        shown.digits = code.digits;
    }
    // The plain number replaces the code, so its box is the one to keep clear of. With an empty
    // number nothing is drawn and `painted` keeps its default.
    if (shown.plain) shown.painted = boxInParent(*shown.plain);
    return shown;
}

double lineEndBeside(const ShownNumber& shown, const eng::Text& line, double end, double gap) {
    auto keepClearOf = [&](const eng::Rect& box, bool text) {
        // For a line height of 20 the reach is 10 beside a code and 5 beside text. A line at y 100
        // therefore meets a code whose top is at 105 but passes a text there. If that code's left
        // is 300 and the gap 8, an end of 320 becomes 292.
        const double reach = line.lineHeight() / (text ? 4 : 2);
        if (!box.empty() && line.y() + reach > box.top() && line.y() - reach < box.bottom())
            end = std::min(end, box.left() - gap);
    };
    if (shown.code) keepClearOf(shown.painted, false);
    if (shown.plain) keepClearOf(shown.painted, true);
    if (shown.digits) keepClearOf(boxInParent(*shown.digits), true);
    return end;
}

}  // namespace velora::codes
