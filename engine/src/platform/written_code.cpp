// The phone's own code writer: ZXing writes the modules of a symbology one pixel a module,
// Code 39 comes from the app's own encoder (native characters only), and every symbol is
// read back by ZXing before it is handed to the painter.
#define ZX_USE_UTF8 1  // Result::text() gives UTF-8

#include "engine/written_code.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/code39.h"
#include "engine/qr_picture.h"

namespace eng {

namespace {

struct Writer {
    std::string_view name;
    ZXing::BarcodeFormat format;
    int quietModules;  // the light margin the symbology asks for at each side
    std::string_view label;
};

// EAN and UPC want 11 light modules on the left and 7 on the right; the painter keeps one
// margin for both sides, so the larger one.
constexpr Writer kWriters[] = {
    {"qr", ZXing::BarcodeFormat::QRCode, kQrQuietModules, "QR"},
    {"ean13", ZXing::BarcodeFormat::EAN13, 11, "EAN-13"},
    {"ean8", ZXing::BarcodeFormat::EAN8, 11, "EAN-8"},
    {"upca", ZXing::BarcodeFormat::UPCA, 11, "UPC-A"},
    {"code128", ZXing::BarcodeFormat::Code128, 10, "Code 128"},
};

// A text longer than any code a counter scanner reads is refused before it is encoded.
constexpr std::size_t kLongestText = 1200;

const Writer* writerOf(std::string_view format) {
    for (const auto& w : kWriters)
        if (w.name == format) return &w;
    return nullptr;
}

bool isCode39(std::string_view format) { return format.empty() || format == "code39"; }

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What a text may be in the symbology before ZXing is asked: ZXing pads or corrects some
// texts (it adds a missing check digit), and a code that says more than its text is not
// the card's number.
bool carriesAsItStands(const Writer& w, std::string_view text) {
    switch (w.format) {
        case ZXing::BarcodeFormat::EAN13:
            return allDigits(text) && text.size() == 13;
        case ZXing::BarcodeFormat::EAN8:
            return allDigits(text) && text.size() == 8;
        case ZXing::BarcodeFormat::UPCA:
            return allDigits(text) && text.size() == 12;
        case ZXing::BarcodeFormat::Code128:
            // Printable ASCII: what the code sets carry one for one.
            return !text.empty() &&
                   std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
        default:
            return !text.empty();
    }
}

std::optional<Symbol> symbolOf(const ZXing::BitMatrix& matrix, bool linear, int quietModules) {
    if (matrix.width() <= 0 || matrix.height() <= 0) return std::nullopt;
    Symbol symbol;
    symbol.columns = matrix.width();
    symbol.rows = linear ? 1 : matrix.height();
    symbol.quietModules = quietModules;
    symbol.dark.resize(static_cast<std::size_t>(symbol.columns) * symbol.rows);
    for (int row = 0; row < symbol.rows; ++row)
        for (int column = 0; column < symbol.columns; ++column)
            symbol.dark[static_cast<std::size_t>(row) * symbol.columns + column] =
                matrix.get(column, row) ? 1 : 0;
    // Trim light columns and rows the writer left around the symbol; the quiet zone is the
    // painter's to give.
    int first = symbol.columns, last = -1, top = symbol.rows, bottom = -1;
    for (int row = 0; row < symbol.rows; ++row)
        for (int column = 0; column < symbol.columns; ++column)
            if (symbol.darkAt(column, row)) {
                first = std::min(first, column);
                last = std::max(last, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
    if (last < 0) return std::nullopt;
    Symbol trimmed;
    trimmed.columns = last - first + 1;
    trimmed.rows = bottom - top + 1;
    trimmed.quietModules = quietModules;
    trimmed.dark.reserve(static_cast<std::size_t>(trimmed.columns) * trimmed.rows);
    for (int row = top; row <= bottom; ++row)
        for (int column = first; column <= last; ++column) trimmed.dark.push_back(symbol.darkAt(column, row));
    return trimmed;
}

// What ZXing reads on the symbol drawn clean, two pixels a module, with its quiet zone.
std::optional<std::string> readBack(const Symbol& symbol, ZXing::BarcodeFormat format) {
    constexpr int kPixels = 2;
    constexpr int kLinearRows = 40;
    const int width = symbol.spanColumns() * kPixels;
    const int height = symbol.linear() ? kLinearRows : symbol.spanRows() * kPixels;
    std::vector<std::uint8_t> lum(static_cast<std::size_t>(width) * height, 255);
    const int top = symbol.linear() ? 0 : symbol.quietModules * kPixels;
    for (int y = 0; y < height - 2 * top; ++y) {
        const int row = symbol.linear() ? 0 : y / kPixels;
        for (int column = 0; column < symbol.columns; ++column) {
            if (!symbol.darkAt(column, row)) continue;
            for (int dx = 0; dx < kPixels; ++dx)
                lum[static_cast<std::size_t>(top + y) * width + (column + symbol.quietModules) * kPixels +
                    dx] = 0;
        }
    }
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    try {
        const ZXing::Result result =
            ZXing::ReadBarcode({lum.data(), width, height, ZXing::ImageFormat::Lum}, hints);
        if (!result.isValid() || result.format() != format) return std::nullopt;
        return result.text();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

bool writesFormat(std::string_view format) { return isCode39(format) || writerOf(format) != nullptr; }

std::optional<Symbol> writtenSymbol(std::string_view format, std::string_view text) {
    if (text.size() > kLongestText) return std::nullopt;
    if (isCode39(format)) return code39::carries(text) ? code39::symbol(text) : std::nullopt;
    const Writer* w = writerOf(format);
    if (!w || !carriesAsItStands(*w, text)) return std::nullopt;
    std::optional<Symbol> symbol;
    try {
        ZXing::MultiFormatWriter writer(w->format);
        writer.setMargin(0);
        if (w->format == ZXing::BarcodeFormat::QRCode) writer.setEncoding(ZXing::CharacterSet::UTF8);
        symbol = symbolOf(writer.encode(std::string(text), 0, 0), w->format != ZXing::BarcodeFormat::QRCode,
                          w->quietModules);
    } catch (const std::exception&) {
        return std::nullopt;  // a text the symbology refuses (a wrong check digit, too long)
    }
    if (!symbol) return std::nullopt;
    const auto read = readBack(*symbol, w->format);
    if (!read || *read != text) return std::nullopt;
    return symbol;
}

std::string formatLabel(std::string_view format) {
    if (isCode39(format)) return "Code 39";
    if (const Writer* w = writerOf(format)) return std::string(w->label);
    return std::string(format);
}

}  // namespace eng
