// Every code the app draws for a scanner, at the three screen sizes, read off the rendered
// screen by two independent readers (the app's own decoder and zbar): each reads exactly
// the text, or there are no bars and the text itself is shown whole, large enough to type.
// QR codes keep their four-module quiet zone on the screen, whatever margin the image
// service's picture had.
#define ZX_USE_UTF8 1
#include <gtest/gtest.h>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "app_fixture.h"
#include "card_page_rig.h"
#include "class/myapp.h"
#include "class/pages/memory_card_frame.h"
#include "class/pages/stamp_rules.h"
#include "code_pictures.h"
#include "engine/code39.h"
#include "engine/renderer.h"
#include "engine/widget.h"
#include "lib/code_bars.h"
#include "lib/jvar.h"
#include "view/home_scene.h"

namespace velora::testing {
namespace {

using nlohmann::json;

struct DeviceScreen {
    int width, height;
};
constexpr DeviceScreen kScreens[] = {{720, 1280}, {1080, 1920}, {1440, 2560}};

// Texts of each kind at the sampled lengths (in characters).
std::string cycled(const std::vector<std::string>& pieces, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) out += pieces[static_cast<std::size_t>(i) % pieces.size()];
    return out;
}
std::vector<std::string> split(const std::string& ascii) {
    std::vector<std::string> out;
    for (char c : ascii) out.emplace_back(1, c);
    return out;
}
std::string withMiddle(std::string text, const std::string& piece) {
    if (text.empty()) return piece;
    return text.substr(0, text.size() / 2) + piece + text.substr(text.size() / 2 + 1);
}

struct Sample {
    std::string kind, text;
};
std::vector<Sample> samples() {
    const std::vector<std::string> thai = {"บ", "ั", "ต", "ร", "ส", "ม", "า", "ช", "ิ", "ก", "1", "2"};
    std::vector<Sample> out;
    for (int length : {1, 5, 14, 16, 26, 40}) {
        const std::string digits = cycled(split("8850999000"), length);
        std::string capitals = cycled(split("VELORA-27 CARD/$+%.X"), length);
        std::replace(capitals.begin(), capitals.end(), ' ', length % 2 ? ' ' : '.');
        if (capitals.back() == ' ') capitals.back() = 'Z';
        out.push_back({"digits", digits});
        out.push_back({"capitals", capitals});
        out.push_back({"lower case", cycled(split("member"), length)});
        out.push_back({"Thai", cycled(thai, length)});
        out.push_back({"emoji", withMiddle(digits, "🎁")});
        out.push_back({"star", withMiddle(digits, "*")});
    }
    return out;
}

// A part of the screen, in canvas units, as a grey picture at the device's pixels.
GreyPicture crop(const eng::Renderer& renderer, eng::Rect part, const DeviceScreen& screen) {
    return screenPart(renderer, part, screen.width, screen.height);
}

// With VELORA_CODES_SHOTS set to a folder, every part read is kept there as a PNG.
void keepForLooking(const GreyPicture& picture, const std::string& name) {
    const char* folder = std::getenv("VELORA_CODES_SHOTS");
    if (!folder || !*folder) return;
    static int count = 0;
    savePicture(picture,
                std::filesystem::path(folder) /
                    (std::to_string(++count) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name + ".png"));
}

// The verdict on one place: bars that both readers take as exactly the text, or no bars
// anywhere in the part and the text shown whole on the screen.
void expectCodeOrText(const eng::Renderer& renderer, const DeviceScreen& screen, eng::Rect part,
                      const eng::Text* bars, const eng::Text* plain, const std::string& text,
                      const std::filesystem::path& folder) {
    const GreyPicture picture = crop(renderer, part, screen);
    const Readings read = readCodes(picture, "code39", folder);
    keepForLooking(picture, std::to_string(screen.width) + "-" + text);
    if (bars) {
        EXPECT_TRUE(eng::code39::carries(text)) << "bars for a text Code 39 does not carry";
        EXPECT_EQ(bars->text(), "*" + text + "*");
        EXPECT_EQ(read.app, text) << "the app's decoder";
        EXPECT_EQ(read.zbar, text) << "zbar";
        EXPECT_EQ(plain, nullptr);
        return;
    }
    EXPECT_EQ(read.app, "") << "no bars, yet the app's decoder read a code";
    EXPECT_EQ(read.zbar, "") << "no bars, yet zbar read a code";
    ASSERT_NE(plain, nullptr) << "neither bars nor the plain text";
    EXPECT_EQ(plain->text(), text);
    EXPECT_GE(plain->fontSize(), codes::kSmallestPlainSize);
    EXPECT_EQ(plain->boxHeight(), 0) << "the text is never cut";
    const eng::Rect shown = plain->contentBounds();
    EXPECT_GE(shown.left(), -0.5);
    EXPECT_LE(shown.right(), conW + 0.5);
    EXPECT_GE(shown.top(), -0.5);
    EXPECT_LE(shown.bottom(), conH + 0.5);
    // Texts Code 39 carries get their bars up to sixteen characters (a card number) everywhere.
    if (eng::code39::carries(text)) {
        EXPECT_GT(text.size(), 16u) << "a short code fell back to text";
    }
}

// The modules a side of the QR code of `text` has (the picture the tests hand the app is
// drawn from this same grid).
int qrModules(const std::string& text) {
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setEncoding(ZXing::CharacterSet::UTF8).setMargin(0);
    return writer.encode(text, 0, 0).width();
}

// The image service's margin around its QR pictures: none, one module or four; the screen
// shows four whatever it was.
int serviceMargin(std::size_t sample) { return std::array{0, 1, 4}[sample % 3]; }

// A QR code painted in `box`: read from the box alone by both readers as exactly `text`,
// square whole-pixel modules, and at least four light modules between it and each side.
void expectQr(const eng::Renderer& renderer, const DeviceScreen& screen, const eng::Node* code,
              const std::string& text, const std::filesystem::path& folder) {
    ASSERT_NE(code, nullptr) << "no QR code shown";
    const GreyPicture picture = crop(renderer, code->contentBounds(), screen);
    keepForLooking(picture, std::to_string(screen.width) + "-qr");
    const Readings read = readCodes(picture, "qr", folder);
    EXPECT_EQ(read.app, text) << "the app's decoder";
    EXPECT_EQ(read.zbar, text) << "zbar";
    int left = picture.width, right = -1, top = picture.height, bottom = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.pixels[static_cast<std::size_t>(y) * picture.width + x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0);
    const int n = qrModules(text), across = right - left + 1, down = bottom - top + 1;
    EXPECT_EQ(across, down) << "modules not square";
    EXPECT_EQ(across % n, 0) << "modules not whole pixels: " << across << " pixels for " << n;
    const int module = across / n, quiet = 4 * module;
    EXPECT_GE(left, quiet);
    EXPECT_GE(picture.width - 1 - right, quiet);
    EXPECT_GE(top, quiet);
    EXPECT_GE(picture.height - 1 - bottom, quiet);
}

// ---- the pages of the main scene ----

class CodesOnPages : public CardPageTest {
protected:
    eng::Text* text(const std::string& name) const { return dynamic_cast<eng::Text*>(named(name)); }
    std::filesystem::path folder() const { return fx.files.directory(eng::BaseDir::Temporary) / "reads"; }

    // Runs `check` for every sample at every screen size, on a page `build` makes anew.
    void forEveryCase(
        const std::function<void()>& reset, const std::function<void(const std::string&)>& build,
        const std::function<void(const eng::Renderer&, const DeviceScreen&, const std::string&)>& check,
        const std::vector<Sample>& cases = samples()) {
        for (const auto& screen : kScreens) {
            fx.stage.setDevicePixelSize(
                {static_cast<double>(screen.width), static_cast<double>(screen.height)});
            eng::Renderer renderer(fx.stage);
            for (const auto& sample : cases) {
                SCOPED_TRACE(::testing::Message()
                             << screen.width << "x" << screen.height << " " << sample.kind << " \""
                             << sample.text << "\" (" << sample.text.size() << " bytes)");
                if (reset) reset();
                build(sample.text);
                renderer.renderAll();
                check(renderer, screen, sample.text);
            }
        }
    }
};

TEST_F(CodesOnPages, TheProfileMemberCode) {
    forEveryCase(
        {},
        [&](const std::string& oldId) {
            jvar.member.OldID = oldId;
            jvar.account_menu = 1;
            go("account");
        },
        [&](const eng::Renderer& r, const DeviceScreen& s, const std::string& t) {
            // The band across the screen under the "Member Code" label.
            expectCodeOrText(r, s, {0, 270, conW, 80}, text("memberCode"), text("memberCodeText"), t,
                             folder());
        });
}

TEST_F(CodesOnPages, TheStampBarcodePageBothBlocks) {
    forEveryCase(
        {},
        [&](const std::string& value) {
            jvar.get_price = "30";
            jvar.qrperson = value;
            go("stampchange_confirm_barcode");
            ASSERT_TRUE(fx.reply("member_info", {{"status", "success"}, {"memberinfo", {{"OldID", value}}}}));
        },
        [&](const eng::Renderer& r, const DeviceScreen& s, const std::string& t) {
            for (const char* block : {"memberBlock", "staffBlock"}) {
                SCOPED_TRACE(block);
                eng::Node* node = named(block);
                ASSERT_NE(node, nullptr);
                const eng::Rect part = node->contentBounds();
                const eng::Rect band{0, part.top() - 5, conW, part.height + 10};
                const eng::Text* bars = nullptr;
                const eng::Text* plain = nullptr;
                for (const auto& child : static_cast<eng::Group*>(node)->children()) {
                    auto* shown = dynamic_cast<const eng::Text*>(child.get());
                    if (!shown) continue;
                    if (shown->name() == "barcode") bars = shown;
                    if (shown->name() == "barcodeValue" && !bars) plain = shown;
                }
                expectCodeOrText(r, s, band, bars, plain, t, folder());
            }
        });
}

TEST_F(CodesOnPages, TheMemoryCardRow) {
    forEveryCase(
        [&] {
            for (const auto& card : cards()) db().DEL_DATA2(card.id);
        },
        [&](const std::string& number) {
            addCard("Card", "Holder", "d", "mk.png", "d0", number);
            go("memory_card");
        },
        [&](const eng::Renderer& r, const DeviceScreen& s, const std::string& t) {
            eng::Node* list = named("cardList");
            ASSERT_NE(list, nullptr);
            const eng::Rect row{0, list->contentBounds().top(), conW, cards::kRowHeight};
            expectCodeOrText(r, s, row, text("cardBars"), text("cardNumberText"), t, folder());
        });
}

TEST_F(CodesOnPages, TheMemoryCardView) {
    forEveryCase(
        {},
        [&](const std::string& number) {
            jvar.memory_card_pic = "seven.png";
            jvar.memory_card_card_name = "Seven";
            jvar.memory_card_name = "Somchai";
            jvar.memory_card_number = number;
            go("memory_card_detail");
        },
        [&](const eng::Renderer& r, const DeviceScreen& s, const std::string& t) {
            eng::Node* band = named("cardBand");
            ASSERT_NE(band, nullptr);
            expectCodeOrText(r, s, band->contentBounds(), text("cardNumberBars"), text("cardNumberText"), t,
                             folder());
        });
}

TEST_F(CodesOnPages, TheProfileQrView) {
    std::size_t sample = 0;
    forEveryCase(
        {},
        [&](const std::string& memberId) {
            myapp.MemberInfo.id = memberId;
            jvar.account_menu = 3;
            go("account");
            const auto* download = fx.http.findByUrl("/v1/create-qr-code/", true);
            ASSERT_NE(download, nullptr);
            ASSERT_TRUE(
                fx.http.answerDownload(download->id, qrPicturePng(memberId, 200, serviceMargin(sample++))));
            fx.advance(600);  // faded in
        },
        [&](const eng::Renderer& r, const DeviceScreen& s, const std::string& t) {
            expectQr(r, s, named("qrcode.png"), t, folder());
        });
}

TEST_F(CodesOnPages, TheStampDeductionQr) {
    std::size_t sample = 0;
    std::string shown;
    forEveryCase(
        {},
        [&](const std::string& merchantId) {
            jvar.create_qr_now = "true";
            jvar.create_qr_stamp_id = "12";
            jvar.create_qr_amount = "5";
            jvar.create_market_id = merchantId;
            shown = stamps::stampDeductionQrText("12", merchantId, "6100001", 5);
            go("create_qr_cut_stamp");
            const auto* download = fx.http.findByUrl("/v1/create-qr-code/", true);
            ASSERT_NE(download, nullptr);
            ASSERT_TRUE(
                fx.http.answerDownload(download->id, qrPicturePng(shown, 200, serviceMargin(sample++))));
            fx.advance(600);
        },
        [&](const eng::Renderer& r, const DeviceScreen& s, const std::string&) {
            expectQr(r, s, named("qrcode.png"), shown, folder());
        });
}

TEST_F(CodesOnPages, AQrPictureOfAnotherTextIsNotShown) {
    myapp.MemberInfo.id = "6100001";
    jvar.account_menu = 3;
    // A header that claims 30000 x 30000 pixels: refused before anything is decoded.
    const std::string bomb =
        std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x75\x30\x08\x02\0\0\0", 29) +
        std::string(4, '\0');
    for (const std::string& bytes :
         {qrPicturePng("6100002"), std::string("\x89PNG not a picture"), std::string(), bomb}) {
        go("account");
        const auto* download = fx.http.findByUrl("/v1/create-qr-code/", true);
        ASSERT_NE(download, nullptr);
        ASSERT_TRUE(fx.http.answerDownload(download->id, bytes));
        fx.advance(600);
        EXPECT_EQ(named("qrcode.png"), nullptr);
        EXPECT_TRUE(fx.console.contains("QR code: qrcode.png holds no QR code of the text it was asked for"));
    }
}

// ---- the main scene: the barcode strip and the header's QR code ----

class CodesInTheMainScene : public ::testing::Test {
protected:
    void enter(const std::string& memberId, const std::string& oldId, int margin) {
        if (rig.scenes.find("view.home")) {
            rig.scenes.removeScene("view.home");
            rig.advance(1);
        }
        myapp.MemberInfo = {memberId, "สมชาย ใจดี", oldId, std::nullopt};
        jvar.member = {};
        jvar.member.OldID = oldId;
        ASSERT_TRUE(rig.scenes.gotoScene("view.home", eng::SceneEffect::None, 0));
        rig.advance(1);
        home = dynamic_cast<HomeScene*>(rig.scenes.find("view.home"));
        ASSERT_NE(home, nullptr);
        const auto* member = rig.pendingService("member_info");
        ASSERT_NE(member, nullptr);
        rig.http.answerJson(member->id, json{{"status", "success"}, {"memberinfo", {{"OldID", oldId}}}});
        const eng::FakeRequest* qr = nullptr;
        for (const auto* r : rig.http.pendingRequests())
            if (r->isDownload && r->fileName == "userQRcode.png") qr = r;
        ASSERT_NE(qr, nullptr);
        rig.http.answerDownload(qr->id, qrPicturePng(memberId, 200, margin));
        rig.advance(1);
        // The wide position: the layer uncovers the strip (the menu button, then "Barcode";
        // the menu's state outlives a scene, so each goes round until it lands).
        eng::TouchEvent e;
        e.phase = eng::TouchPhase::Began;
        auto layerX = [&] { return home->arranger()->contentLayer()->x(); };
        for (int i = 0; i < 3 && layerX() != 170; ++i) {
            home->arranger()->JmenuList(e);
            rig.advance(300);
        }
        for (int i = 0; i < 3 && layerX() != 233; ++i) {
            home->arranger()->JmenuMin(e);
            rig.advance(300);
        }
        ASSERT_DOUBLE_EQ(home->arranger()->contentLayer()->x(), 233);
    }
    const eng::Node* named(const std::string& name) const {
        const eng::Node* found = nullptr;
        rig.stage.forEachVisible([&](const eng::VisibleNode& v) {
            if (v.node->name() == name && !v.bounds.empty()) found = v.node;
        });
        return found;
    }
    const eng::Text* text(const std::string& name) const {
        return dynamic_cast<const eng::Text*>(named(name));
    }
    std::filesystem::path folder() const { return rig.files.directory(eng::BaseDir::Temporary) / "reads"; }

    AppFixture rig{AppFixture::kStarted};
    HomeScene* home = nullptr;
};

TEST_F(CodesInTheMainScene, TheBarcodeStripAndTheHeaderQr) {
    std::size_t sample = 0;
    for (const auto& screen : kScreens) {
        rig.stage.setDevicePixelSize({static_cast<double>(screen.width), static_cast<double>(screen.height)});
        eng::Renderer renderer(rig.stage);
        for (const auto& [kind, value] : samples()) {
            SCOPED_TRACE(::testing::Message() << screen.width << "x" << screen.height << " " << kind << " \""
                                              << value << "\" (" << value.size() << " bytes)");
            ASSERT_NO_FATAL_FAILURE(enter(value, value, serviceMargin(sample++)));
            renderer.renderAll();
            ASSERT_NE(home->barcodeStrip(), nullptr);
            // The strip's part of the screen that the layer leaves uncovered.
            const eng::Rect strip{170, 0, 233 - 170, conH};
            expectCodeOrText(renderer, screen, strip, text("barcode"), text("barcodeText"), value, folder());
            expectQr(renderer, screen, named("userQRcode.png"), value, folder());
        }
    }
}

}  // namespace
}  // namespace velora::testing
