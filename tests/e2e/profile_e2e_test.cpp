// The member card pages on the real programs: the `velora` app headless against the
// stand-in `velora-store`. The member opens the profile menu from the bottom menu; the
// member code on the details view, the QR view's picture and the referrer page's QR code
// are read back from screenshots by a real decoder; a change of password is accepted and
// the new password logs in after a logout.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "end_to_end_test.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using ProfileEndToEnd = e2e::EndToEndTest;

constexpr const char* kNewPassword = "Velora-456";

std::string str(const json& record, const char* key) {
    const auto it = record.is_object() ? record.find(key) : record.end();
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string shot(const fs::path& file) { return "screenshot \"" + file.string() + "\"\n"; }

// From any account view back to the profile menu and into the view of the tile `icon`.
std::string viaMenu(const std::string& icon) {
    return "tap \"เมนู\"\n"
           "waitidle\n"
           "tapimage " +
           icon +
           "\n"
           "waitidle\n";
}

TEST_F(ProfileEndToEnd, MemberCardCodesDecodeAndTheChangedPasswordLogsIn) {
    // Each end-to-end test starts a store of its own on a fresh database: the password
    // changed here is no other test's.
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "the stand-in did not say where it listens";

    const fs::path details = folder_ / "details.png";
    const fs::path qr = folder_ / "qr.png";
    const fs::path referrer = folder_ / "referrer.png";
    const std::string script =
        e2e::loginLines("somchai", "velora123") +
        "waitidle\n"
        "tapimage assets/bb1.png\n"  // the bottom menu's profile
        "waitidle\n"
        "state\n"
        "tapimage assets/J_user_profile.png\n"
        "waitfor \"Member Code\"\n"
        "waitidle\n" +
        shot(details) + viaMenu("assets/J_user_qrcode.png") + "waitidle\n"  // the download and its fade
        + shot(qr) + viaMenu("assets/J_pay_transfer.png") + "waitidle\n"    // the page and its picture
        + shot(referrer) + viaMenu("assets/J_user_password.png") +
        "focus \"รหัสผ่าน\"\n"
        "type velora123\n"
        "focus \"รหัสผ่านใหม่\"\n"
        "type " +
        kNewPassword +
        "\n"
        "focus \"ยืนยันรหัสผ่านใหม่\"\n"
        "type " +
        kNewPassword +
        "\n"
        "waitidle\n"
        "tap \"เปลี่ยนรหัส\"\n"
        "waitfor Complete 5000\n"
        "alert\n"
        "alertpress ok\n"
        "dump\n"
        // Logout from the bottom menu, and in again with the new password.
        "tap \"เมนู\"\n"
        "waitidle\n"
        "tapimage assets/bb4.png\n"
        "waitidle\n"
        "alertpress \"ใช่\"\n" +
        e2e::loginLines("somchai", kNewPassword) +
        "state\n"
        "quit\n";
    const e2e::ScriptRun result = runApp(store.address(), script);
    for (const auto& fail : result.at("@fail")) ADD_FAILURE() << fail;
    EXPECT_EQ(result.status, 0);

    const json menu = result.record("@state ");
    EXPECT_EQ(str(menu, "page"), "A_Profile") << menu.dump();

    e2e::Screenshot detailsShot(details);
    ASSERT_TRUE(detailsShot.ok());
    EXPECT_EQ(detailsShot.read(ZXing::BarcodeFormat::Code39, 0, 260, 320, 80), "12345");
    e2e::Screenshot qrShot(qr);
    ASSERT_TRUE(qrShot.ok());
    EXPECT_EQ(qrShot.read(ZXing::BarcodeFormat::QRCode, 40, 170, 240, 240), "6100001");
    // The stand-in's referrer page drew its own picture: the member's referral code.
    e2e::Screenshot referrerShot(referrer);
    ASSERT_TRUE(referrerShot.ok());
    EXPECT_EQ(referrerShot.read(ZXing::BarcodeFormat::QRCode, 0, 80, 320, 470), "VELORA-REF:6100001");

    const json verdict = result.record("@alert ");
    EXPECT_EQ(str(verdict, "title"), "Complete") << verdict.dump();
    EXPECT_EQ(str(verdict, "message"), "อัพเดทข้อมูลเรียบร้อยแล้ว");
    // The fields were emptied, and the passwords are in no line the app printed.
    const json form = result.record("@dump ");
    for (const auto& field : form.value("fields", json::array()))
        EXPECT_EQ(str(field, "text"), "") << field.dump();
    for (const auto& line : result.lines)
        EXPECT_EQ(line.find(kNewPassword), std::string::npos) << "printed: " << line;

    const json after = result.record("@state ", 1);
    EXPECT_EQ(str(after, "scene"), "view.home") << after.dump();
    EXPECT_EQ(str(after, "page"), "dashboard");
    EXPECT_EQ(str(store.call("username=somchai&password=velora123&service=login&"), "status"), "fail");
}

}  // namespace
