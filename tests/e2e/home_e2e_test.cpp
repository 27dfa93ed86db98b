// From login to logout on the real programs: the `velora` app headless against the
// stand-in `velora-store`. The dashboard shows the stand-in's banners; the barcode strip
// and the header's QR code, read back from screenshots with a real decoder, carry the
// member's old card number and member id; logout returns to the login scene.
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "end_to_end_test.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using HomeEndToEnd = e2e::EndToEndTest;

std::string str(const json& record, const char* key) {
    const auto it = record.is_object() ? record.find(key) : record.end();
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A record's id as the app names its picture file, whether the server sends text or number.
std::string idText(const json& record) {
    if (!record.is_object() || !record.contains("id")) return {};
    const json& id = record["id"];
    return id.is_string()           ? id.get<std::string>()
           : id.is_number_integer() ? std::to_string(id.get<long long>())
                                    : "";
}

bool showsImage(const json& dump, const std::string& file, double x, double y) {
    for (const auto& image : dump.value("images", json::array()))
        if (str(image, "file") == file && std::abs(image.value("x", -1.0) - x) < 1 &&
            std::abs(image.value("y", -1.0) - y) < 1)
            return true;
    return false;
}

bool showsText(const json& dump, const std::string& text) {
    for (const auto& t : dump.value("texts", json::array()))
        if (str(t, "text") == text) return true;
    return false;
}

TEST_F(HomeEndToEnd, FromLoginThroughTheMemberHeaderToLogout) {
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "the stand-in did not say where it listens";

    // What the stand-in holds: the member's profile and the banner lists.
    const json info = store.call("memberid=6100001&service=member_info&");
    ASSERT_EQ(str(info, "status"), "success");
    const std::string oldId = str(info["memberinfo"], "OldID");
    ASSERT_FALSE(oldId.empty());
    const json top = store.call("module=top&service=GetImageUrl&");
    const json middle = store.call("module=midle&service=GetImageUrl&");
    ASSERT_TRUE(top.is_array() && !top.empty());
    ASSERT_TRUE(middle.is_array() && !middle.empty());

    const fs::path open = folder_ / "menu-open.png";
    const fs::path wide = folder_ / "menu-wide.png";
    const std::string script = e2e::loginLines("somchai", "velora123") +
                               "waitidle\n"  // the banner pictures of the start-up download and the QR code
                               "state\n"
                               "dump\n"
                               "tapimage assets/menu.png\n"
                               "waitidle\n"
                               "screenshot \"" +
                               open.string() +
                               "\"\n"
                               "tap \"Barcode\"\n"
                               "waitidle\n"
                               "screenshot \"" +
                               wide.string() +
                               "\"\n"
                               "tap \"Barcode\"\n"
                               "waitidle\n"
                               "tap \"ออกจากระบบ\"\n"
                               "waitidle\n"
                               "alert\n"
                               "alertpress \"ใช่\"\n"
                               "waitfor \"ชื่อผู้ใช้\" 5000\n"
                               "state\n"
                               "quit\n";
    const e2e::ScriptRun result = runApp(store.address(), script);
    for (const auto& fail : result.at("@fail")) ADD_FAILURE() << fail;
    EXPECT_EQ(result.status, 0);

    const json shown = result.record("@state ");
    ASSERT_TRUE(shown.is_object());
    EXPECT_EQ(str(shown, "scene"), "view.home");
    EXPECT_EQ(str(shown, "page"), "dashboard");

    // The first banner of each carousel, from the picture cache.
    const json dump = result.record("@dump ");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(showsImage(dump, idText(top[0]) + ".png", 5, 84.5)) << dump.dump();
    EXPECT_TRUE(showsImage(dump, idText(middle[0]) + ".png", 5, 289.5)) << dump.dump();
    EXPECT_TRUE(showsText(dump, "สมชาย ใจดี"));
    EXPECT_TRUE(showsText(dump, "6100001"));

    // The header's QR code (menu open) and the barcode strip (wide position).
    e2e::Screenshot openShot(open);
    ASSERT_TRUE(openShot.ok());
    EXPECT_EQ(openShot.read(ZXing::BarcodeFormat::QRCode, 25, 25, 120, 120), "6100001");
    e2e::Screenshot wideShot(wide);
    ASSERT_TRUE(wideShot.ok());
    EXPECT_EQ(wideShot.read(ZXing::BarcodeFormat::Code39, 170, 20, 63, 560), oldId);
    // With the menu only open, the strip stays covered.
    EXPECT_EQ(openShot.read(ZXing::BarcodeFormat::Code39, 170, 20, 63, 560), "<nothing read>");

    const json question = result.record("@alert ");
    ASSERT_TRUE(question.is_object());
    EXPECT_EQ(question.value("buttons", json::array()), json::array({"ใช่", "ยกเลิก"}));
    const json after = result.record("@state ", 1);
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(str(after, "scene"), "sclogin");
}

}  // namespace
