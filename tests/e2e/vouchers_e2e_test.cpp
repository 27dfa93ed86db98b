// Gift vouchers end to end: the real headless `velora` on an automation script against the
// real `velora-store`. The first demo member records a paper voucher worth 20 Velora stamps
// and sees them in the stamp book; recording the same voucher again is refused with the
// code in the alert's title and changes nothing.
//
// The member reaches the hub as in the app: the bottom menu's vouchers item, and the stamp
// book through the hub's stamp tile and the stamp menu.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "end_to_end_test.h"

namespace {

using nlohmann::json;

// The number shown on the stamp book's row of a stamp type: the text level with its name.
std::string balanceShown(const json& dump, const std::string& stampName) {
    if (!dump.is_object() || !dump.contains("texts")) return "(no dump)";
    auto middle = [](const json& t) { return t.value("y", 0.0) + t.value("h", 0.0) / 2; };
    for (const auto& name : dump["texts"]) {
        if (name.value("text", "") != stampName) continue;
        for (const auto& t : dump["texts"]) {
            const std::string text = t.value("text", "");
            if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
                std::abs(middle(t) - middle(name)) < 8)
                return text;
        }
    }
    return "(not shown)";
}

long long storeBalance(const e2e::StoreProcess& store, const std::string& stampId) {
    const json reply = store.call("service=GetStampSum&memberid=6100001");
    if (reply.is_array())
        for (const auto& rec : reply)
            if (rec.value("StampID", "") == stampId) return rec.value("Remain", 0LL);
    return -1;
}

// From the hub: the stamp tile, the stamp book tile, its dump, and back to the hub.
const std::string kStampBookAndBack =
    "tapimage assets/J_stamp_book.png\nwaitfor ใช้แสตมป์ 5000\nwaitidle\n"
    "tapimage J_stamp_book_2.png\nwaitfor แสตมป์เวโลรา 5000\nwaitidle\ndump\n"
    "tap ย้อนกลับ\nwaitfor ใช้แสตมป์ 5000\nwaitidle\ntap ย้อนกลับ\nwaitfor ร้านค้า 5000\nwaitidle\n";

// The gift voucher tile, the scanner answered with `code`, and the alert that follows.
std::string recordVoucher(const std::string& code, const std::string& awaited) {
    return "tapimage giftvoucher.png\nstate\nscan " + code + "\nwaitfor " + json(awaited).dump() +
           " 5000\nwaitidle\nalert\nstate\nalertpress ตกลง\nwaitidle\n";
}

using VouchersEndToEnd = e2e::EndToEndTest;

TEST_F(VouchersEndToEnd, AVoucherCreditsItsStampsOnceAndTheSecondScanIsRefused) {
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "velora-store did not report its address";
    ASSERT_EQ(storeBalance(store, "12"), 150);
    const std::string refusal = "บัตรกำนับนี้ไม่ถูกต้อง QR : GV100001";

    const std::string script = e2e::loginLines("somchai", "velora123") +
                               "waitidle\ntapimage assets/bb2.png\nwaitfor ร้านค้า 5000\nwaitidle\n" +
                               kStampBookAndBack + recordVoucher("GV100001", "บันทึก บัตรกำนัล สำเร็จ") +
                               kStampBookAndBack + recordVoucher("GV100001", refusal) + kStampBookAndBack +
                               "quit\n";
    const e2e::ScriptRun run = runApp(store.address(), script);
    EXPECT_TRUE(run.at("@fail").empty()) << run.at("@fail").front();

    const auto books = run.records("@dump ");
    ASSERT_EQ(books.size(), 3u);
    for (const auto& book : books) EXPECT_EQ(book.value("page", ""), "stampbook");
    EXPECT_EQ(balanceShown(books[0], "แสตมป์เวโลรา"), "150");
    EXPECT_EQ(balanceShown(books[1], "แสตมป์เวโลรา"), "170");
    EXPECT_EQ(balanceShown(books[2], "แสตมป์เวโลรา"), "170");
    EXPECT_EQ(balanceShown(books[2], "แสตมป์แดง"), "40");

    const auto alerts = run.records("@alert ");
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].value("title", ""), "บันทึก บัตรกำนัล สำเร็จ");
    EXPECT_EQ(alerts[0].value("message", ""), "ท่านบันทึกบัตรกำนัลสำเร็จแล้ว");
    EXPECT_EQ(alerts[1].value("title", ""), refusal);
    EXPECT_EQ(alerts[1].value("message", ""), "ตรวจสอบบัตรกำนัลของท่าน หากพบปัญหา ติดต่อฝ่ายประชาสัมพันธ์");

    // The scanner opened on the hub each time, and the hub is where each alert came up.
    const auto states = run.records("@state ");
    ASSERT_EQ(states.size(), 4u);
    for (const auto& state : states) EXPECT_EQ(state.value("page", ""), "a_vouchers") << state.dump();
    EXPECT_EQ(states[0].value("scanner", false), true);
    EXPECT_EQ(states[2].value("scanner", false), true);

    // The store agrees: 20 more, credited by one movement carrying the code.
    EXPECT_EQ(storeBalance(store, "12"), 170);
    const json history = store.call("service=GetStamp&memberid=6100001&stampid=12");
    ASSERT_TRUE(history.is_array()) << history.dump();
    int movements = 0;
    for (const auto& move : history) movements += move.value("DocNo", "") == "GV100001";
    EXPECT_EQ(movements, 1);
}

}  // namespace
