// Merchant collection end to end: the real headless `velora` against the real
// `velora-store`. The member somchai makes a stamp-deduction QR for the shop on its page
// and the code read back from the screenshot is what the shop scans; the shop shop01 logs
// in, opens its merchant menu from the side menu and collects that QR, then collects from
// suda by her member QR code (read back from a screenshot of her member header) with a
// stamp type and an amount of its choosing. Both sides' balances move by exactly the amount.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "end_to_end_test.h"
#include "piped_app.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kShopId = "6100003";
const std::string kNumberLabel = "หมายเลขยืนยัน : ";

// GetStampSum straight from the store: stamp type -> balance.
std::map<std::string, long long> balancesOf(const e2e::StoreProcess& store, const std::string& member) {
    const json reply = store.call("service=GetStampSum&memberid=" + member);
    std::map<std::string, long long> out;
    if (!reply.is_array()) return out;
    for (const auto& rec : reply)
        if (rec.is_object()) out[rec.value("StampID", "")] = rec.value("Remain", 0LL);
    return out;
}

bool shows(const json& dump, const std::string& text) {
    const auto all = e2e::dumpTexts(dump);
    return std::find(all.begin(), all.end(), text) != all.end();
}

// The confirmation number the page shows after "หมายเลขยืนยัน : ".
std::string confirmationNumber(const json& dump) {
    for (const auto& text : e2e::dumpTexts(dump))
        if (text.rfind(kNumberLabel, 0) == 0) return text.substr(kNumberLabel.size());
    return {};
}

void logIn(e2e::PipedApp& app, const std::string& user, const std::string& password) {
    app.send(e2e::loginLines(user, password));
    app.send("waitidle");
}

// Types the shown confirmation number, puts the keyboard away and presses "ตกลง"; returns
// the success alert (null when none came).
json confirmAndCollect(e2e::PipedApp& app, const json& page) {
    const std::string number = confirmationNumber(page);
    EXPECT_FALSE(number.empty()) << page.dump();
    for (const std::string& line : {std::string("focus ใส่หมายเลขยืนยัน"), "type " + number,
                                    std::string("waitidle"), std::string("submit"), std::string("waitidle"),
                                    std::string("tap ตกลง"), std::string("waitfor ตัดแสตมป์เสร็จสิ้น 5000")})
        app.send(line);
    return app.ask("alert");
}

using MerchantEndToEnd = e2e::EndToEndTest;

TEST_F(MerchantEndToEnd, ShopCollectsAStampDeductionQrAndThenByAMemberQrCode) {
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "velora-store did not report its address";
    const auto somchaiBefore = balancesOf(store, "6100001");
    const auto sudaBefore = balancesOf(store, "6100002");
    const auto shopBefore = balancesOf(store, kShopId);
    ASSERT_EQ(somchaiBefore.at("12"), 150);
    ASSERT_EQ(sudaBefore.at("12"), 30);

    // 1. somchai: the stamp menu's QR tile, 7 Velora stamps for the shop, the code on screen.
    std::string deduction;
    {
        e2e::PipedApp member(e2e::appBinary(), store.address(), folder_ / "somchai");
        logIn(member, "somchai", "velora123");
        for (const char* line :
             {"tapimage assets/bb2.png", "waitfor คูปอง 5000", "waitidle", "tapimage assets/J_stamp_book.png",
              "waitfor ใช้แสตมป์ 5000", "waitidle", "tapimage J_stamp_qr_cut.png", "waitfor แสตมป์เวโลรา 5000",
              "tap แสตมป์เวโลรา", "scan 6100003", "waitfor \"จำนวนที่ใช้ได้ : 150\" 5000"})
            member.send(line);
        const json page = member.ask("dump");
        ASSERT_EQ(page.value("page", ""), "create_qr_cut_stamp") << member.lastLines();
        for (const std::string& line :
             {std::string("focus จำนวนแสตมป์"), std::string("type 7"), std::string("focus ใส่หมายเลขยืนยัน"),
              "type " + confirmationNumber(page), std::string("submit"), std::string("waitidle"),
              std::string("tap ตกลง"), std::string("waitfor \"ชำระจำนวน : 7 ดวง\" 5000"),
              std::string("waitidle")})
            member.send(line);
        const fs::path shot = folder_ / "deduction-qr.png";
        member.send("screenshot " + shot.string());
        member.ask("state");
        const auto symbols = e2e::Screenshot(shot).symbols(ZXing::BarcodeFormat::QRCode);
        ASSERT_EQ(symbols.size(), 1u) << json(symbols).dump() << member.lastLines();
        deduction = symbols.front();
        member.send("quit");
        EXPECT_TRUE(member.failures().empty()) << member.failures().front() << "\n" << member.lastLines();
    }
    EXPECT_EQ(deduction, "12/6100003/6100001/7/C2MCreate");
    EXPECT_EQ(balancesOf(store, "6100001"), somchaiBefore) << "making the code moves no stamps";

    // 2. suda's member QR code, read from her member header with the side menu open.
    std::string sudaId;
    {
        e2e::PipedApp member(e2e::appBinary(), store.address(), folder_ / "suda");
        logIn(member, "suda", "velora456");
        member.send("waitidle");  // the header's QR picture
        member.send("tapimage assets/menu.png");
        member.send("waitidle");
        const fs::path shot = folder_ / "suda-header.png";
        member.send("screenshot " + shot.string());
        member.ask("state");
        sudaId = e2e::Screenshot(shot).read(ZXing::BarcodeFormat::QRCode, 25, 25, 120, 120);
        member.send("quit");
    }
    ASSERT_EQ(sudaId, "6100002");

    e2e::PipedApp shop(e2e::appBinary(), store.address(), folder_ / "shop01");
    logIn(shop, "shop01", "shop1234");
    for (const char* line :
         {"tapimage assets/menu.png", "waitidle", "tap เมนูร้านค้า", "waitfor หักแสตมป์ลูกค้า 5000", "waitidle"})
        shop.send(line);
    ASSERT_EQ(shop.ask("state").value("page", ""), "a_market") << shop.lastLines();

    // 3. The stamp-deduction QR: confirmed with the shown number, collected at once.
    for (const std::string& line : {std::string("tapimage J_pay_point.png"), "scan " + deduction,
                                    std::string("waitfor \"บัญชีลูกค้า : 6100001\" 5000")})
        shop.send(line);
    json page = shop.ask("dump");
    ASSERT_EQ(page.value("page", ""), "market_transfer") << shop.lastLines();
    EXPECT_TRUE(shows(page, "จำนวน : 7"));
    json alert = confirmAndCollect(shop, page);
    ASSERT_TRUE(alert.is_object()) << shop.lastLines(40);
    EXPECT_EQ(alert.value("title", ""), "โอนแสตมป์สำเร็จ");
    shop.send("alertpress " + alert["buttons"][0].dump());
    json receipt = shop.ask("dump");
    ASSERT_EQ(receipt.value("page", ""), "market_transfer_accept") << shop.lastLines();
    EXPECT_TRUE(shows(receipt, ":  6100001"));
    EXPECT_TRUE(shows(receipt, std::string(":  ") + kShopId));
    EXPECT_TRUE(shows(receipt, ":  7"));
    shop.send("tap ตกลง");
    shop.send("waitfor หักแสตมป์ลูกค้า 5000");
    shop.send("waitidle");

    // 4. suda's member id: her Velora stamps, 4 of them.
    for (const std::string& line :
         {std::string("tapimage J_pay_point.png"), "scan " + sudaId, std::string("waitfor แสตมป์เวโลรา 5000"),
          std::string("tap แสตมป์เวโลรา"), std::string("waitfor \"บัญชีลูกค้า : 6100002\" 5000"),
          std::string("focus จำนวนแสตมป์"), std::string("type 4")})
        shop.send(line);
    page = shop.ask("dump");
    ASSERT_EQ(page.value("page", ""), "market_transfer_get_data") << shop.lastLines();
    alert = confirmAndCollect(shop, page);
    ASSERT_TRUE(alert.is_object()) << shop.lastLines(40);
    EXPECT_EQ(alert.value("title", ""), "โอนแสตมป์สำเร็จ");
    shop.send("alertpress " + alert["buttons"][0].dump());
    receipt = shop.ask("dump");
    ASSERT_EQ(receipt.value("page", ""), "market_transfer_accept") << shop.lastLines();
    EXPECT_TRUE(shows(receipt, ":  6100002"));
    EXPECT_TRUE(shows(receipt, ":  4"));
    shop.send("quit");
    EXPECT_TRUE(shop.failures().empty()) << shop.failures().front() << "\n" << shop.lastLines();

    auto somchai = balancesOf(store, "6100001");
    auto suda = balancesOf(store, "6100002");
    auto mine = balancesOf(store, kShopId);
    EXPECT_EQ(somchai["12"], somchaiBefore.at("12") - 7);
    EXPECT_EQ(suda["12"], sudaBefore.at("12") - 4);
    EXPECT_EQ(mine["12"], (shopBefore.count("12") ? shopBefore.at("12") : 0) + 7 + 4);
    // Nothing else moved.
    somchai.erase("12");
    suda.erase("12");
    auto somchaiRest = somchaiBefore;
    auto sudaRest = sudaBefore;
    somchaiRest.erase("12");
    sudaRest.erase("12");
    EXPECT_EQ(somchai, somchaiRest);
    EXPECT_EQ(suda, sudaRest);
}

}  // namespace
