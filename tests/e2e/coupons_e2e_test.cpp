// The coupon pages end to end: the real headless `velora` on an automation script against
// the real `velora-store`. The first demo member uses one coupon at a shop, uses two at once
// at another, gives one to the second demo member, and sees the group counts and the history
// change; the second member's own app then shows the coupon received.
//
// The member reaches the coupon pages as in the app: the bottom menu's vouchers item, the
// hub's coupon tile, then the coupon menu's tiles.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "end_to_end_test.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<std::string> texts(const json& dump) {
    std::vector<std::string> out;
    if (dump.is_object() && dump.contains("texts"))
        for (const auto& t : dump["texts"]) out.push_back(t.value("text", ""));
    return out;
}

bool shows(const json& dump, const std::string& text) {
    const auto all = texts(dump);
    return std::find(all.begin(), all.end(), text) != all.end();
}

std::string login(const std::string& user, const std::string& password) {
    return "waitfor เข้าสู่ระบบ 15000\nfocus ชื่อผู้ใช้\ntype " + user + "\nfocus รหัสผ่าน\ntype " + password +
           "\nsubmit\nwaitidle\ntap เข้าสู่ระบบ\nwaitgone ชื่อผู้ใช้ 10000\nwaitidle\n"
           // the bottom menu's vouchers item, then the hub's coupon tile
           "tapimage assets/bb2.png\nwaitfor คูปอง 5000\nwaitidle\ntapimage J_cart_api.png\n"
           "waitfor ประวัติการใช้งานคูปอง 5000\nwaitidle\n";
}

// The group list's count line of the row right under a group's name line.
std::string countOf(const json& dump, const std::string& group) {
    const auto all = texts(dump);
    auto it = std::find(all.begin(), all.end(), "คูปองกลุ่ม : " + group);
    for (; it != all.end(); ++it)
        if (it->rfind("จำนวน : ", 0) == 0) return *it;
    return "(not shown)";
}

using CouponsEndToEnd = e2e::EndToEndTest;

TEST_F(CouponsEndToEnd, UseOneUseTwoGiveOneAndSeeCountsAndHistoryOnBothAccounts) {
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "velora-store did not report its address";
    const std::string discount = "คูปองส่วนลด 100 บาท", drink = "คูปองเครื่องดื่มฟรี 1 แก้ว";

    const std::string script =
        login("somchai", "velora123") +
        // 1. One coupon at shop SP000001.
        "tapimage J_cart_api.png\n"
        "waitfor \"คูปองกลุ่ม : " +
        discount +
        "\" 5000\nwaitidle\ndump\n"
        "tap \"คูปองกลุ่ม : " +
        discount +
        "\"\n"
        "waitfor \"รหัสคูปอง : CP2010001\" 5000\ntap \"รหัสคูปอง : CP2010001\"\n"
        "scan SP000001\nwaitfor \"QRCODE :  SP000001\" 5000\nwaitidle\ntap ตกลง\n"
        "waitfor \"จำนวน : 2\" 5000\nwaitidle\ndump\n"
        // 2. The other two at once at shop SP000002, chosen 3 then 2.
        "tap ใช้หลายรายการ\nwaitfor \"คูปองกลุ่ม : " +
        discount +
        "\" 5000\nwaitidle\n"
        "tap \"คูปองกลุ่ม : " +
        discount +
        "\"\n"
        "waitfor \"หมายเลข : CP2010003\" 5000\ntap \"หมายเลข : CP2010003\"\nwaitidle\n"
        "tap \"หมายเลข : CP2010002\"\nwaitfor \"Selected 2\" 3000\ntap แสกนโคดร้านค้า\n"
        "scan SP000002\nwaitfor จำนวนคูปองที่ใช้ 5000\nwaitidle\ndump\ntap ตกลง\n"
        "waitfor \"รหัสคูปอง : CP2010002\" 5000\nwaitidle\ndump\n"
        // 3. One drink coupon to the second demo member.
        "tap เมนู\nwaitidle\ntapimage J_pay_transfer.png\n"
        "waitfor \"คูปองกลุ่ม : " +
        drink +
        "\" 5000\nwaitidle\n"
        "tap \"คูปองกลุ่ม : " +
        drink +
        "\"\n"
        "waitfor \"คูปองหมายเลข : CP2020001\" 5000\ntap \"คูปองหมายเลข : CP2020001\"\n"
        "scan 6100002\nwaitfor \"ผู้รับ :  6100002\" 5000\nwaitidle\ntap ตกลง\n"
        "waitgone \"คูปองหมายเลข : CP2020001\" 5000\nwaitfor \"คูปองหมายเลข : CP2020002\" 5000\n"
        "waitidle\ndump\n"
        // 4. The groups and the history as they are now.
        "tap ย้อนกลับ\nwaitfor \"คูปองกลุ่ม : " +
        drink +
        "\" 5000\nwaitidle\ndump\n"
        "tap ย้อนกลับ\nwaitidle\ntapimage J_stamp_checklist.png\n"
        "waitfor \"โอนให้ 6100002\" 5000\nwaitidle\ndump\nquit\n";
    const e2e::ScriptRun mine = runApp(store.address(), script);
    EXPECT_TRUE(mine.at("@fail").empty()) << mine.at("@fail").front();
    const auto dumps = mine.records("@dump ");
    ASSERT_EQ(dumps.size(), 7u);

    EXPECT_EQ(dumps[0].value("page", ""), "coupon");
    EXPECT_EQ(countOf(dumps[0], discount), "จำนวน : 3");
    EXPECT_EQ(countOf(dumps[0], drink), "จำนวน : 2");  // the third has expired
    EXPECT_EQ(dumps[1].value("page", ""), "coupon");
    EXPECT_EQ(countOf(dumps[1], discount), "จำนวน : 2");

    EXPECT_EQ(dumps[2].value("page", ""), "coupon_multi_use");
    EXPECT_TRUE(shows(dumps[2], "รหัสร้านค้า : SP000002"));
    EXPECT_TRUE(shows(dumps[2], "2"));
    EXPECT_EQ(dumps[3].value("page", ""), "coupon_his");
    for (const char* line : {"รหัสคูปอง : CP2010001", "รหัสคูปอง : CP2010002", "รหัสคูปอง : CP2010003",
                             "รหัสร้านค้า : SP000001", "รหัสร้านค้า : SP000002"})
        EXPECT_TRUE(shows(dumps[3], line)) << line;

    EXPECT_EQ(dumps[4].value("page", ""), "coupon_trans_sub");
    EXPECT_FALSE(shows(dumps[4], "คูปองหมายเลข : CP2020001"));
    EXPECT_EQ(dumps[5].value("page", ""), "coupon_trans");
    EXPECT_EQ(countOf(dumps[5], discount), "(not shown)");  // all three used
    EXPECT_EQ(countOf(dumps[5], drink), "จำนวน : 1");
    EXPECT_EQ(dumps[6].value("page", ""), "coupon_his");
    EXPECT_TRUE(shows(dumps[6], "รหัสคูปอง : CP2020001"));
    EXPECT_TRUE(shows(dumps[6], "รหัสร้านค้า : โอนให้ 6100002"));

    // The second member's own app: the drink coupon arrived beside their own groups.
    const fs::path theirFolder = folder_ / "suda";
    fs::create_directories(theirFolder);
    const e2e::ScriptRun theirs =
        e2e::runScript(e2e::appBinary(), theirFolder, store.address(),
                       login("suda", "velora456") + "tapimage J_cart_api.png\nwaitfor \"คูปองกลุ่ม : " + drink +
                           "\" 5000\nwaitidle\ndump\ntap \"คูปองกลุ่ม : " + drink +
                           "\"\nwaitfor \"รหัสคูปอง : CP2020001\" 5000\nwaitidle\ndump\nquit\n");
    EXPECT_TRUE(theirs.at("@fail").empty()) << theirs.at("@fail").front();
    const auto seen = theirs.records("@dump ");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(countOf(seen[0], drink), "จำนวน : 1");
    EXPECT_EQ(countOf(seen[0], discount), "จำนวน : 1");
    EXPECT_EQ(seen[1].value("page", ""), "coupon_sub");

    // And the store agrees.
    const json sums = store.call("service=List_Coupon_Sum&memberid=6100001");
    ASSERT_TRUE(sums.is_array()) << sums.dump();
    EXPECT_EQ(sums.size(), 1u);
}

}  // namespace
