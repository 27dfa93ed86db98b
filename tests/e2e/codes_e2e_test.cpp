// The codes the real app shows against the stand-in store at the three screen sizes, read
// from its own screenshots by ZXing and by zbar: the barcode strip and the header's QR code
// of the main scene, the profile's member code and QR view, and the referrer page's QR code
// that the web view draws from the store's page, each QR code with its four-module quiet
// zone on the screen.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include "end_to_end_test.h"

namespace fs = std::filesystem;

namespace {

using CodesEndToEnd = e2e::EndToEndTest;

std::string shot(const fs::path& file) { return "screenshot \"" + file.string() + "\"\n"; }

std::string viaMenu(const std::string& icon) {
    return "tap \"เมนู\"\nwait 500\ntapimage " + icon + "\nwait 500\n";
}

// Modules a side of the QR code of `text`, as the stand-in's image service makes it.
int qrModules(const std::string& text) {
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setEncoding(ZXing::CharacterSet::UTF8).setMargin(0);
    return writer.encode(text, 0, 0).width();
}

TEST_F(CodesEndToEnd, EveryCodeReadsAtEveryScreenSize) {
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "the stand-in did not say where it listens";
    for (const char* device : {"720x1280", "1080x1920", "1440x2560"}) {
        SCOPED_TRACE(device);
        const fs::path wide = folder_ / (std::string(device) + "-wide.png");
        const fs::path details = folder_ / (std::string(device) + "-details.png");
        const fs::path qr = folder_ / (std::string(device) + "-qr.png");
        const fs::path referrer = folder_ / (std::string(device) + "-referrer.png");
        fs::remove_all(folder_ / "data");  // a first start each time
        const std::string script = e2e::loginLines("somchai", "velora123") +
                                   "wait 2500\n"  // the header's QR picture
                                   "tapimage assets/menu.png\nwait 500\ntap \"Barcode\"\nwait 500\n" +
                                   shot(wide) +
                                   "tap \"Barcode\"\nwait 500\ntapimage assets/menu.png\nwait 500\n"
                                   "tapimage assets/bb1.png\nwait 500\n"
                                   "tapimage assets/J_user_profile.png\nwaitfor \"Member Code\"\nwait 300\n" +
                                   shot(details) + viaMenu("assets/J_user_qrcode.png") + "wait 1500\n" +
                                   shot(qr) + viaMenu("assets/J_pay_transfer.png") + "wait 2500\n" +
                                   shot(referrer) + "quit\n";
        const e2e::ScriptRun result = runApp(store.address(), script, std::string("--device ") + device);
        for (const auto& fail : result.at("@fail")) ADD_FAILURE() << fail;
        EXPECT_EQ(result.status, 0);

        e2e::Screenshot wideShot(wide), detailsShot(details), qrShot(qr), referrerShot(referrer);
        ASSERT_TRUE(wideShot.ok() && detailsShot.ok() && qrShot.ok() && referrerShot.ok());
        // The strip between the header and the layer's edge, and the header's QR card.
        EXPECT_EQ(wideShot.read(ZXing::BarcodeFormat::Code39, 170, 20, 63, 560), "12345");
        EXPECT_EQ(wideShot.readWithZbar("code39", 170, 20, 63, 560), "12345");
        EXPECT_EQ(wideShot.read(ZXing::BarcodeFormat::QRCode, 35, 35, 100, 100), "6100001");
        EXPECT_EQ(wideShot.readWithZbar("qr", 35, 35, 100, 100), "6100001");
        EXPECT_GE(wideShot.qrQuietModules(35, 35, 100, 100, qrModules("6100001")), 4);
        // The member code on the details view.
        EXPECT_EQ(detailsShot.read(ZXing::BarcodeFormat::Code39, 0, 260, 320, 80), "12345");
        EXPECT_EQ(detailsShot.readWithZbar("code39", 0, 260, 320, 80), "12345");
        // The QR view, and the referrer page of the store drawn by the web view.
        EXPECT_EQ(qrShot.read(ZXing::BarcodeFormat::QRCode, 40, 170, 240, 240), "6100001");
        EXPECT_EQ(qrShot.readWithZbar("qr", 40, 170, 240, 240), "6100001");
        EXPECT_GE(qrShot.qrQuietModules(40, 170, 240, 240, qrModules("6100001")), 4);
        EXPECT_EQ(referrerShot.read(ZXing::BarcodeFormat::QRCode, 0, 80, 320, 470), "VELORA-REF:6100001");
        EXPECT_EQ(referrerShot.readWithZbar("qr", 0, 80, 320, 470), "VELORA-REF:6100001");
        EXPECT_GE(referrerShot.qrQuietModules(0, 80, 320, 470, qrModules("VELORA-REF:6100001")), 4);
    }
}

}  // namespace
