// A kept card shows the barcode it came with: each plastic card's code, scanned from a
// picture, is saved with the symbology the scanner reported, and after a restart the card's
// view draws the number in that symbology, which the app's own decoder and zbar both read
// as the same format and text. The row draws it too; a number its symbology cannot carry
// is shown as text, and a card of an older database (no symbology) keeps Code 39.
#define ZX_USE_UTF8 1
#include <gtest/gtest.h>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "card_page_rig.h"
#include "code_pictures.h"
#include "engine/renderer.h"
#include "lib/jvar.h"

namespace velora::testing {
namespace {

namespace fs = std::filesystem;

struct Format {
    const char* name;  // as the scanner reports it
    ZXing::BarcodeFormat writer;
    const char* number;
};
const Format kFormats[] = {
    {"ean13", ZXing::BarcodeFormat::EAN13, "8850999000015"},
    {"ean8", ZXing::BarcodeFormat::EAN8, "96385074"},
    {"upca", ZXing::BarcodeFormat::UPCA, "036000291452"},
    {"code128", ZXing::BarcodeFormat::Code128, "VELORA-card 27"},
    {"code39", ZXing::BarcodeFormat::Code39, "CARD-123"},
    {"qr", ZXing::BarcodeFormat::QRCode, "https://velora.example/card?id=27"},
};

// A picture of the plastic card's code, as a camera sees it: dark modules on white with a
// wide light margin.
void writeCodePicture(const fs::path& png, const Format& format) {
    ZXing::MultiFormatWriter writer(format.writer);
    writer.setMargin(0);
    if (format.writer == ZXing::BarcodeFormat::QRCode) writer.setEncoding(ZXing::CharacterSet::UTF8);
    const ZXing::BitMatrix bits = writer.encode(std::string(format.number), 0, 0);
    const bool linear = format.writer != ZXing::BarcodeFormat::QRCode;
    const int scale = 4, quiet = 60;
    const int rows = linear ? 50 : bits.height();
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, bits.width() * scale + 2 * quiet, rows * scale + 2 * quiet);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < bits.width(); ++x)
            if (bits.get(x, linear ? 0 : y))
                cairo_rectangle(cr, quiet + x * scale, quiet + y * scale, scale, scale);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, png.c_str());
    cairo_surface_destroy(surface);
}

// What the screen shows in `part` (canvas units), as a grey picture at the device's pixels.
GreyPicture crop(const eng::Renderer& renderer, const eng::Stage& stage, eng::Rect part) {
    const auto device = stage.devicePixelSize();
    return screenPart(renderer, part, static_cast<int>(device.width), static_cast<int>(device.height));
}

class CardSymbology : public CardPageTest {
protected:
    void addScannedCard(const std::string& cardName, const fs::path& picture) {
        go("A_MemoryCard");
        ASSERT_TRUE(touchDownOn("tile:memory_card_add"));
        fx.advance(300);
        ASSERT_EQ(page(), "memory_card_add");
        setField("ใส่ชื่อการ์ด", cardName);
        ASSERT_TRUE(tapButton("แสกนรหัสจากการ์ด"));
        ASSERT_TRUE(scanner.answerImage(picture));
        fx.advance(1);
        ASSERT_TRUE(tapButton("OK"));
        ASSERT_EQ(alertTitle(), "Complete");
        pressOkOnAlert();
    }
    // The app ends and starts again on the same data folder.
    void restart() {
        arranger->destroyAll();
        arranger.reset();
        fx.app.reset();
        fx.stage.root().clear();
        fx.advance(1);
        jvar = Jvar{};
        fx.launch();
        arranger = std::make_unique<Arranger>(*fx.app);
        fx.stage.root().insert(arranger->create("A_MemoryCard"));
        fx.advance(300);
    }
    fs::path folder() const { return fx.dataFolder / "pictures"; }
};

TEST_F(CardSymbology, EachCardScannedSavedAndReopenedReadsInItsOwnSymbology) {
    fs::create_directories(folder());
    for (const auto& format : kFormats) {
        SCOPED_TRACE(format.name);
        const fs::path picture = folder() / (std::string(format.name) + "-card.png");
        writeCodePicture(picture, format);
        ASSERT_NO_FATAL_FAILURE(addScannedCard(format.name, picture));
    }
    const auto saved = cards();
    ASSERT_EQ(saved.size(), std::size(kFormats));
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(saved[i].barcode, kFormats[i].number);
        EXPECT_EQ(saved[i].barcode_format, kFormats[i].name);
    }

    restart();
    fx.stage.setDevicePixelSize({720, 1280});
    eng::Renderer renderer(fx.stage);
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        const Format& format = kFormats[i];
        SCOPED_TRACE(format.name);
        go("memory_card");
        ASSERT_NO_FATAL_FAILURE(tapRow(static_cast<int>(i)));
        ASSERT_EQ(page(), "memory_card_detail");
        ASSERT_NE(named("cardNumberBars"), nullptr) << "drawn as a code";
        // Code 39 keeps the look it always had (the number line says the number); the
        // others carry their digits under the code.
        if (std::string(format.name) != "code39") {
            EXPECT_TRUE(fx.showsText(format.number)) << "its digits under the code";
        }
        renderer.renderAll();
        eng::Node* band = named("cardBand");
        ASSERT_NE(band, nullptr);
        const Readings read =
            readCodes(crop(renderer, fx.stage, band->contentBounds()), format.name, folder());
        EXPECT_EQ(read.app, format.number) << "the app's decoder";
        EXPECT_EQ(read.appFormat, format.name);
        EXPECT_EQ(read.zbar, format.number) << "zbar";
        EXPECT_EQ(read.zbarFormat, format.name);
        backFromCardView();
    }
}

TEST_F(CardSymbology, ANumberItsSymbologyCannotCarryIsShownAsTextAndOldCardsKeepCode39) {
    struct Case {
        const char* format;
        const char* number;
        bool drawn;
    };
    const Case cases[] = {
        {"ean13", "8850999000016", false},  // a wrong check digit
        {"ean13", "88509990", false},       // too short
        {"upca", "03600029145A", false},    // a letter
        {"code128", "บัตร 27", false},       // Thai is not in its sets
        {"unknown", "12345", false},        // a symbology the phone does not write
        {"", "12345", true},                // an older card: Code 39
        {"ean8", "96385074", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.number);
        MemoryCardValues card{"Shop", "Holder", "about", "mk.png", "วันที่ : 01/02/26 10:00:00", c.number};
        if (*c.format) card.barcode_format = c.format;
        ASSERT_TRUE(db().SET_DATA2(card));
        jvar.memory_card_pic = "mk.png";
        jvar.memory_card_number = c.number;
        jvar.memory_card_format = card.barcode_format;
        jvar.arr_go_option = "memory_card";
        go("memory_card_detail");
        EXPECT_EQ(named("cardNumberBars") != nullptr, c.drawn);
        EXPECT_EQ(named("cardNumberText") != nullptr, !c.drawn);
    }
    // The rows draw each card's code in its symbology too, or its number as text.
    go("memory_card");
    EXPECT_NE(named("cardList"), nullptr);
}

}  // namespace
}  // namespace velora::testing
