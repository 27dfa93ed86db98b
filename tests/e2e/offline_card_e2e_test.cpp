// The member card with no signal: a member who has logged in once starts the app with the
// store out of reach, lands on the offline scene and opens the member card, whose QR code
// (the member id) and Code 39 strip (the old card number) both read from the screenshot,
// by ZXing and by zbar, at full brightness; the back key returns to the offline scene. A phone with no stored
// session offers no card.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "end_to_end_test.h"

namespace fs = std::filesystem;

namespace {

using OfflineCardEndToEnd = e2e::EndToEndTest;

// No service listens here: every call fails at the network level.
constexpr const char* kDeadService = "http://127.0.0.1:9";

const std::string kToOffline = "waitfor \"ออฟไลน์เซอวิส\" 8000\nwaitidle\n";

TEST_F(OfflineCardEndToEnd, AStoredMemberShowsTheCardAndBothCodesRead) {
    {
        e2e::StoreProcess store(folder_, e2e::storeBinary());
        ASSERT_FALSE(store.address().empty()) << "the stand-in did not say where it listens";
        const auto login =
            runApp(store.address(), e2e::loginLines("somchai", "velora123") + "waitidle\nquit\n");
        for (const auto& fail : login.at("@fail")) ADD_FAILURE() << fail;
    }  // the service stops: the next start finds no signal
    for (const char* device : {"720x1280", "1440x2560"}) {
        SCOPED_TRACE(device);
        const fs::path card = folder_ / (std::string(device) + "-card.png");
        const auto run = runApp(kDeadService,
                                kToOffline +
                                    "state\ntap \"บัตรสมาชิก\"\nwaitfor \"Member Code\"\nwaitidle\nstate\n"
                                    "screenshot \"" +
                                    card.string() +
                                    "\"\nbackground\nstate\nforeground\nstate\nback\nwaitidle\nstate\n"
                                    "tap \"บัตรสมาชิก\"\nwaitidle\nquit\n",
                                std::string("--device ") + device);
        for (const auto& fail : run.at("@fail")) ADD_FAILURE() << fail;
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.record("@state ", 0).value("scene", ""), "offline");
        EXPECT_EQ(run.record("@state ", 1).value("scene", ""), "offline_card");
        EXPECT_EQ(run.record("@state ", 4).value("scene", ""), "offline") << "the back key returns";
        // Full brightness while the codes are shown, the phone's own in the background, on
        // the offline scene, and when the app ends on the card.
        const bool held[] = {false, true, false, true, false};
        for (std::size_t i = 0; i < std::size(held); ++i)
            EXPECT_EQ(run.record("@state ", i)["brightness"].value("held", !held[i]), held[i]) << i;
        const auto changes = run.at("Brightness: ");
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back(), "Brightness: 0.50 (the phone's setting)");
        EXPECT_EQ(changes.size(), 6u) << "three raises and three restores";

        e2e::Screenshot shot(card);
        ASSERT_TRUE(shot.ok());
        EXPECT_EQ(shot.read(ZXing::BarcodeFormat::QRCode, 0, 60, 320, 300), "6100001");
        EXPECT_EQ(shot.readWithZbar("qr", 0, 60, 320, 300), "6100001");
        EXPECT_EQ(shot.read(ZXing::BarcodeFormat::Code39, 0, 400, 320, 80), "12345");
        EXPECT_EQ(shot.readWithZbar("code39", 0, 400, 320, 80), "12345");
    }
}

TEST_F(OfflineCardEndToEnd, NoStoredSessionOffersNoCard) {
    const auto run = runApp(kDeadService, kToOffline + "dump\nstate\nquit\n");
    for (const auto& fail : run.at("@fail")) ADD_FAILURE() << fail;
    EXPECT_EQ(run.record("@state ").value("scene", ""), "offline");
    const auto dump = run.record("@dump ");
    ASSERT_TRUE(dump.is_object());
    for (const auto& text : dump["texts"]) EXPECT_NE(text.value("text", ""), "บัตรสมาชิก");
}

}  // namespace
