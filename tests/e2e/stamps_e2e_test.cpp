// The stamp pages end to end: the real headless `velora` driven line by line through its
// automation input against the real `velora-store`. A member redeems a fixed promotion in
// the app, uses a stamps-by-amount promotion at the counter with a staff code (and the
// staff barcode on the screen decodes to the staff QR text), gives stamps to the second
// demo member, and the stamp book shows the new balances.
//
// The member reaches the stamp pages as in the app: the bottom menu's vouchers item, the
// hub's stamp tile, then the stamp menu's tiles.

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

using App = e2e::PipedApp;

// The texts of a dump, in drawing order.
std::vector<std::string> texts(const json& dump) {
    std::vector<std::string> out;
    if (dump.is_object() && dump.contains("texts"))
        for (const auto& t : dump["texts"]) out.push_back(t.value("text", ""));
    return out;
}

bool contains(const std::vector<std::string>& all, const std::string& text) {
    return std::find(all.begin(), all.end(), text) != all.end();
}

// The digits-only text closest above the field with this placeholder.
std::string numberAbove(const json& dump, const std::string& placeholder) {
    double fieldY = -1;
    for (const auto& f : dump["fields"])
        if (f.value("placeholder", "") == placeholder) fieldY = f.value("y", 0.0);
    std::string best;
    double bestGap = 1e9;
    for (const auto& t : dump["texts"]) {
        const std::string text = t.value("text", "");
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) continue;
        const double gap = fieldY - t.value("y", 0.0);
        if (gap > 0 && gap < bestGap) {
            bestGap = gap;
            best = text;
        }
    }
    return best;
}

// GetStampSum straight from the store: stamp type -> balance.
std::map<std::string, long long> balancesOf(const e2e::StoreProcess& store, const std::string& member) {
    const json reply = store.call("service=GetStampSum&memberid=" + member);
    std::map<std::string, long long> out;
    if (!reply.is_array()) return out;
    for (const auto& rec : reply) out[rec.value("StampID", "")] = rec.value("Remain", 0LL);
    return out;
}

using StampsEndToEnd = e2e::EndToEndTest;

TEST_F(StampsEndToEnd, RedeemUseAtTheCounterTransferAndSeeTheBalances) {
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "velora-store did not report its address";
    App app(e2e::appBinary(), store.address(), folder_ / "data");

    // Log in as the first demo member.
    for (const char* line :
         {"waitfor เข้าสู่ระบบ 8000", "focus ชื่อผู้ใช้", "type somchai", "focus รหัสผ่าน", "type velora123", "submit",
          "waitidle", "tap เข้าสู่ระบบ", "waitfor \"สมชาย ใจดี\" 8000", "waitidle"})
        app.send(line);
    ASSERT_EQ(app.ask("state")["scene"], "view.home") << app.lastLines();

    // 1. Redeem the in-app promotion: 10 red stamps, confirmed with the shown number.
    for (const char* line :
         {"tapimage assets/bb2.png", "waitfor คูปอง 5000", "waitidle", "tapimage assets/J_stamp_book.png",
          "waitfor ใช้แสตมป์ 5000", "waitidle", "tapimage J_stamp_exchange.png"})
        app.send(line);
    app.send("waitfor \"แลกส่วนลด 50 บาท\" 5000");
    app.send("tap \"แลกส่วนลด 50 บาท\"");
    app.send("waitfor กรอกหมายเลขยืนยัน 5000");
    json page = app.ask("dump");
    ASSERT_EQ(page["page"], "stampchange_by") << app.lastLines();
    const std::string number = numberAbove(page, "กรอกหมายเลขยืนยัน");
    ASSERT_FALSE(number.empty()) << page.dump();
    for (const std::string& line :
         {std::string("focus กรอกหมายเลขยืนยัน"), "type " + number, std::string("tap 312 120"),
          std::string("waitidle"), std::string("tap แลกซื้อ"), std::string("waitfor สำเร็จ 5000")})
        app.send(line);
    json alert = app.ask("alert");
    ASSERT_TRUE(alert.is_object()) << app.lastLines(60);
    EXPECT_EQ(alert["title"], "สำเร็จ");
    app.send("alertpress " + json(alert["buttons"][0]).dump());
    EXPECT_EQ(app.ask("state")["page"], "stampchange");

    // 2. At the counter: stamps by amount, the staff QR text carrying 30 baht.
    const std::string staff = "ST000001/30/DOC-9";
    for (const std::string& line :
         {std::string("waitfor ใช้แสตมป์แทนเงินสด 5000"), std::string("tap ใช้แสตมป์แทนเงินสด"),
          std::string("waitfor \"Scan QR-CODE\" 5000"), std::string("tap \"Scan QR-CODE\""), "scan " + staff,
          std::string("waitfor \"คงเหลือ : 120\" 3000"), std::string("tap แลกซื้อ"),
          std::string("waitfor \"ยอดจ่าย : 30\" 5000"), std::string("waitfor 12345 5000"),
          std::string("waitidle")})
        app.send(line);
    json barcodes = app.ask("dump");
    ASSERT_EQ(barcodes["page"], "stampchange_confirm_barcode") << app.lastLines();
    EXPECT_TRUE(contains(texts(barcodes), staff));
    const fs::path shot = folder_ / "barcodes.png";
    app.send("screenshot " + shot.string());
    app.ask("state");
    const auto symbols = e2e::Screenshot(shot).symbols();
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), staff), symbols.end())
        << "decoded: " << json(symbols).dump();
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), "12345"), symbols.end());

    // 3. Give 25 Velora stamps to the second demo member.
    for (const char* line : {"tap ย้อนกลับ", "waitfor รายการแสตมป์พร้อมใช้งาน 5000", "tap ย้อนกลับ", "waitidle",
                             "tapimage J_pay_transfer.png", "waitfor แสตมป์เวโลรา 5000", "tap แสตมป์เวโลรา",
                             "scan 6100002", "waitfor \"โอนเลขบัญชี : 6100002\" 5000"})
        app.send(line);
    page = app.ask("dump");
    std::string transferNumber;
    for (const auto& t : texts(page))
        if (t.rfind("หมายเลขยืนยัน : ", 0) == 0)
            transferNumber = t.substr(std::string("หมายเลขยืนยัน : ").size());
    ASSERT_FALSE(transferNumber.empty()) << page.dump();
    for (const std::string& line :
         {std::string("focus จำนวนที่ต้องการโอน"), std::string("type 25"), std::string("focus ใส่หมายเลขยืนยัน"),
          "type " + transferNumber, std::string("tap 312 120"), std::string("waitidle"),
          std::string("tap ตกลง"), std::string("waitfor โอนแสตมป์สำเร็จ 5000")})
        app.send(line);
    alert = app.ask("alert");
    ASSERT_TRUE(alert.is_object()) << app.lastLines();
    app.send("alertpress " + json(alert["buttons"][0]).dump());

    // 4. The stamp book shows what is left: 40 - 10 red, 150 - 30 - 25 Velora.
    for (const char* line : {"waitfor เลือกชนิดแสตมป์ 5000", "tap ย้อนกลับ", "waitidle",
                             "tapimage J_stamp_book_2.png", "waitfor แสตมป์แดง 5000"})
        app.send(line);
    json book = app.ask("dump");
    ASSERT_EQ(book["page"], "stampbook") << app.lastLines();
    const auto shown = texts(book);
    EXPECT_TRUE(contains(shown, "30")) << book.dump();
    EXPECT_TRUE(contains(shown, "95")) << book.dump();
    EXPECT_FALSE(contains(shown, "150"));
    EXPECT_FALSE(contains(shown, "40"));

    // 5. A stamp-deduction QR for the shop: 5 Velora stamps; the code on the screen reads back.
    for (const char* line :
         {"tap ย้อนกลับ", "waitidle", "tapimage J_stamp_qr_cut.png", "waitfor แสตมป์เวโลรา 5000",
          "tap แสตมป์เวโลรา", "scan 6100003", "waitfor \"จำนวนที่ใช้ได้ : 95\" 5000"})
        app.send(line);
    page = app.ask("dump");
    std::string qrNumber;
    for (const auto& t : texts(page))
        if (t.rfind("หมายเลขยืนยัน : ", 0) == 0) qrNumber = t.substr(std::string("หมายเลขยืนยัน : ").size());
    ASSERT_FALSE(qrNumber.empty()) << page.dump();
    for (const std::string& line :
         {std::string("focus จำนวนแสตมป์"), std::string("type 05"), std::string("focus ใส่หมายเลขยืนยัน"),
          "type " + qrNumber, std::string("tap 312 120"), std::string("waitidle"), std::string("tap ตกลง"),
          std::string("waitfor \"ชำระจำนวน : 5 ดวง\" 5000"), std::string("waitidle")})
        app.send(line);
    const std::string deduction = "12/6100003/6100001/5/C2MCreate";
    EXPECT_TRUE(contains(texts(app.ask("dump")), deduction + " #for test"));
    const fs::path qrShot = folder_ / "qr.png";
    app.send("screenshot " + qrShot.string());
    app.ask("state");
    EXPECT_EQ(e2e::Screenshot(qrShot).symbols(ZXing::BarcodeFormat::QRCode),
              std::vector<std::string>{deduction});

    app.send("quit");
    EXPECT_TRUE(app.failures().empty()) << app.failures().front() << "\n" << app.lastLines();

    auto mine = balancesOf(store, "6100001");
    EXPECT_EQ(mine["10"], 30);
    EXPECT_EQ(mine["12"], 95);
    auto theirs = balancesOf(store, "6100002");
    EXPECT_EQ(theirs["12"], 55);  // 30 of their own and the 25 given
}

}  // namespace
