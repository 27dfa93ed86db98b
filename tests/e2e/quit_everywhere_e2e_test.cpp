// Quitting on every page: the real headless `velora` against the real `velora-store`, one
// run per page id of the page table, each page reached by the member's own road (the side
// and bottom menus, the hub tiles, scans, a typed-back confirmation number) and the program
// ended there with `quit`. Whatever a page leaves under way at that moment (a web view's
// load, a picture download, a timer, an alert) must end cleanly with the program: the exit
// status is 0, and in the sanitizer build any use of a service already gone stops the run
// with a report, which the failure shows.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "end_to_end_test.h"
#include "piped_app.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Picks which seeded data folder a road starts from: Member is logged in as somchai, Shop as
// shop01.
enum class Account { Member, Shop };
// Splits the roads between the three tests at the end of the file. A road given an area that none
// of them runs would still pass the table check but would never be travelled.
enum class Area { MemberPages, Stamps, Coupons };

// A road to one page: the script lines after the dashboard has come up. "{number}" in a
// line is the confirmation number the page shows, read off the screen first.
struct Road {
    // The id the app must report as "page" in its `state` answer once the road is done. It also
    // has to match a page table id exactly, and no two roads may share one.
    const char* page;
    Account account;
    Area area;
    // Script lines, each ended by a newline and sent one at a time. Empty is valid and means the
    // run stays on the dashboard.
    std::string lines;
};

// The shared beginnings of the roads. Each ends in a newline so that the next step can simply be
// appended, and each waits for a text of the page it opens before anything else is tapped. They
// are initialized from top to bottom, so a string must stand below the ones it is built from.
const std::string kVouchers = "tapimage assets/bb2.png\nwaitfor คูปอง 5000\nwait 400\n";
const std::string kProfile = "tapimage assets/bb1.png\nwaitfor บัญชีของฉัน 5000\nwait 400\n";
const std::string kCards =
    "tapimage assets/menu.png\nwait 500\ntap เมมโมรี่การ์ด\nwaitfor การ์ดทั้งหมด 5000\nwait 400\n";
const std::string kStamps = kVouchers + "tapimage assets/J_stamp_book.png\nwaitfor ใช้แสตมป์ 5000\nwait 400\n";
const std::string kPromotions = kStamps + "tapimage J_stamp_exchange.png\nwaitfor \"แลกส่วนลด 50 บาท\" 5000\n";
const std::string kGiveStamps = kStamps + "tapimage J_pay_transfer.png\nwaitfor แสตมป์เวโลรา 5000\n";
const std::string kStampBook = kStamps + "tapimage J_stamp_book_2.png\nwaitfor แสตมป์แดง 5000\n";
const std::string kQrCut = kStamps + "tapimage J_stamp_qr_cut.png\nwaitfor แสตมป์เวโลรา 5000\n";
const std::string kCoupons =
    kVouchers + "tapimage J_cart_api.png\nwaitfor ประวัติการใช้งานคูปอง 5000\nwait 400\n";
// Contains spaces, so each script line that uses it puts it in quotes.
const std::string kGroup = "คูปองกลุ่ม : คูปองส่วนลด 100 บาท";
// Taps J_cart_api.png a second time: the first tap, inside kCoupons, was on the vouchers page,
// this one is on the page that tap opened. The wait at the end of kCoupons keeps the two apart.
const std::string kUseGroups =
    kCoupons + "tapimage J_cart_api.png\nwaitfor \"" + kGroup + "\" 5000\nwait 300\n";
const std::string kUseOne = kUseGroups + "tap \"" + kGroup + "\"\nwaitfor \"รหัสคูปอง : CP2010001\" 5000\n";
const std::string kUseMany = kUseGroups + "tap ใช้หลายรายการ\nwaitfor \"" + kGroup + "\" 5000\nwait 300\n";
const std::string kUseManyList = kUseMany + "tap \"" + kGroup + "\"\nwaitfor \"หมายเลข : CP2010003\" 5000\n";
const std::string kGiveGroups =
    kCoupons + "tapimage J_pay_transfer.png\nwaitfor \"" + kGroup + "\" 5000\nwait 300\n";
const std::string kGiveOne =
    kGiveGroups + "tap \"" + kGroup + "\"\nwaitfor \"คูปองหมายเลข : CP2010001\" 5000\n";
const std::string kGiveMany = kGiveGroups + "tap โอนหลายรายการ\nwaitfor \"" + kGroup + "\" 5000\nwait 300\n";
const std::string kGiveManyList =
    kGiveMany + "tap \"" + kGroup + "\"\nwaitfor \"หมายเลข : CP2010003\" 5000\n";
// Used only by roads with Account::Shop; kCustomer and kCustomerStamps build on it and so need the
// shop's session too.
const std::string kMerchant =
    "tapimage assets/menu.png\nwait 500\ntap เมนูร้านค้า\nwaitfor หักแสตมป์ลูกค้า 5000\nwait 400\n";
const std::string kCustomer =
    kMerchant + "tapimage J_pay_point.png\nscan 6100002\nwaitfor แสตมป์เวโลรา 5000\n";
const std::string kCustomerStamps = kCustomer + "tap แสตมป์เวโลรา\nwaitfor \"บัญชีลูกค้า : 6100002\" 5000\n";

// Built on the first call and never changed afterwards, so pointers to its elements stay valid and
// worker threads can read them without a lock. Roads of one area share a store and overlap in
// time, so a road must not rely on another having run before it.
const std::vector<Road>& roads() {
    static const std::vector<Road> all = {
        {"dashboard", Account::Member, Area::MemberPages, ""},
        {"promotion_diary", Account::Member, Area::MemberPages,
         "wait 1500\ntapimage 6.png\nwaitfor ข่าว 5000\n"},
        {"A_Profile", Account::Member, Area::MemberPages, kProfile},
        // The referrer page's web view is still loading the store's page when the program ends.
        {"account", Account::Member, Area::MemberPages, kProfile + "tapimage assets/J_pay_transfer.png\n"},
        {"a_vouchers", Account::Member, Area::MemberPages, kVouchers},
        {"market", Account::Member, Area::MemberPages, kVouchers + "tap 89 309\nwaitfor คูปองร้านค้า 8000\n"},
        {"shop", Account::Member, Area::MemberPages,
         "tapimage assets/menu.png\nwait 500\ntap ช้อปปิ้ง\nwait 300\n"},
        {"A_MemoryCard", Account::Member, Area::MemberPages, kCards},
        {"memory_card", Account::Member, Area::MemberPages,
         kCards + "tapimage J_memo_card.png\nwaitfor \"บัตรสมาชิกร้านค้า 1\" 5000\n"},
        {"memory_card_detail", Account::Member, Area::MemberPages,
         kCards + "tapimage J_memo_card.png\nwaitfor \"บัตรสมาชิกร้านค้า 1\" 5000\ntap \"บัตรสมาชิกร้านค้า 1\"\n"
                  "waitfor \"หมายเลขบัตร : 8850000000001\" 5000\n"},
        {"memory_card_add", Account::Member, Area::MemberPages,
         kCards + "tapimage J_memo_card_add.png\nwaitfor เปลี่ยนรูปการ์ด 5000\n"},
        {"memory_card_cards", Account::Member, Area::MemberPages,
         kCards + "tapimage J_memo_card_add.png\nwaitfor เปลี่ยนรูปการ์ด 5000\ntap เปลี่ยนรูปการ์ด\nwait 500\n"},
        {"memory_card_edit_view", Account::Member, Area::MemberPages,
         kCards + "tapimage J_memo_card_edit.png\nwaitfor \"ชื่อบัตร : บัตรสมาชิกร้านค้า 1\" 5000\n"},
        {"memory_card_edit_edit", Account::Member, Area::MemberPages,
         kCards + "tapimage J_memo_card_edit.png\nwaitfor \"ชื่อบัตร : บัตรสมาชิกร้านค้า 1\" 5000\n"
                  "tap \"ชื่อบัตร : บัตรสมาชิกร้านค้า 1\"\nwaitfor Change.. 5000\n"},
        {"memory_card_delete", Account::Member, Area::MemberPages,
         kCards + "tapimage J_memo_card_remove.png\nwaitfor \"ชื่อบัตร : บัตรสมาชิกร้านค้า 1\" 5000\n"},

        {"A_Stamp", Account::Member, Area::Stamps, kStamps},
        {"stampchange", Account::Member, Area::Stamps, kPromotions},
        {"stampchange_by", Account::Member, Area::Stamps,
         kPromotions + "tap \"แลกส่วนลด 50 บาท\"\nwaitfor กรอกหมายเลขยืนยัน 5000\n"},
        {"stampchange_confirm_barcode", Account::Member, Area::Stamps,
         kPromotions + "waitfor ใช้แสตมป์แทนเงินสด 5000\ntap ใช้แสตมป์แทนเงินสด\nwaitfor \"Scan QR-CODE\" 5000\n"
                       "tap \"Scan QR-CODE\"\nscan ST000001/30/DOC-9\nwaitfor \"คงเหลือ : \" 3000\ntap แลกซื้อ\n"
                       "waitfor \"ยอดจ่าย : 30\" 5000\n"},
        {"stampchange_transfer", Account::Member, Area::Stamps, kGiveStamps},
        {"stampchange_transfer_accept", Account::Member, Area::Stamps,
         kGiveStamps + "tap แสตมป์เวโลรา\nscan 6100002\nwaitfor \"โอนเลขบัญชี : 6100002\" 5000\n"},
        {"stampbook", Account::Member, Area::Stamps, kStampBook},
        {"stampbook_detail", Account::Member, Area::Stamps,
         kStampBook + "tap แสตมป์แดง\nwaitfor ประวัติแสตมป์ 5000\n"},
        // The shop's QR picture is still coming when the program ends.
        {"create_qr_cut_stamp", Account::Member, Area::Stamps,
         kQrCut + "tap แสตมป์เวโลรา\nscan 6100003\nwaitfor \"จำนวนที่ใช้ได้ : \" 5000\n"},
        {"a_market", Account::Shop, Area::Stamps, kMerchant},
        {"market_transfer", Account::Shop, Area::Stamps, kCustomer},
        {"market_transfer_get_data", Account::Shop, Area::Stamps, kCustomerStamps},
        // Ended with the success alert still up.
        {"market_transfer_accept", Account::Shop, Area::Stamps,
         kCustomerStamps +
             "focus จำนวนแสตมป์\ntype 1\nfocus ใส่หมายเลขยืนยัน\ntype {number}\nwait 400\nsubmit\nwait 400\n"
             "tap ตกลง\nwaitfor ตัดแสตมป์เสร็จสิ้น 5000\n"},

        {"A_Coupon", Account::Member, Area::Coupons, kCoupons},
        {"coupon", Account::Member, Area::Coupons, kUseGroups},
        {"coupon_sub", Account::Member, Area::Coupons, kUseOne},
        {"coupon_send", Account::Member, Area::Coupons,
         kUseOne + "tap \"รหัสคูปอง : CP2010001\"\nscan SP000001\nwaitfor \"QRCODE :  SP000001\" 5000\n"},
        {"coupon_multi", Account::Member, Area::Coupons, kUseMany},
        {"coupon_multi_sub", Account::Member, Area::Coupons, kUseManyList},
        {"coupon_multi_use", Account::Member, Area::Coupons,
         kUseManyList + "tap \"หมายเลข : CP2010003\"\nwait 100\ntap \"หมายเลข : CP2010002\"\nwaitfor "
                        "\"Selected 2\" 3000\n"
                        "tap แสกนโคดร้านค้า\nscan SP000002\nwaitfor จำนวนคูปองที่ใช้ 5000\n"},
        {"coupon_trans", Account::Member, Area::Coupons, kGiveGroups},
        {"coupon_trans_sub", Account::Member, Area::Coupons, kGiveOne},
        {"coupon_trans_send", Account::Member, Area::Coupons,
         kGiveOne + "tap \"คูปองหมายเลข : CP2010001\"\nscan 6100002\nwaitfor \"ผู้รับ :  6100002\" 5000\n"},
        {"coupon_multi_transfer", Account::Member, Area::Coupons, kGiveMany},
        {"coupon_multi_transfer_sub", Account::Member, Area::Coupons, kGiveManyList},
        {"coupon_add", Account::Member, Area::Coupons,
         kGiveManyList + "tap \"หมายเลข : CP2010003\"\nwaitfor \"Selected 1\" 3000\ntap แสกนโคดผู้รับ\nscan "
                         "6100002\nwait 500\n"},
        {"coupon_his", Account::Member, Area::Coupons,
         kCoupons + "tapimage J_stamp_checklist.png\nwait 300\n"},
    };
    return all;
}

// The page ids of the app's page table, read from its source.
std::set<std::string> pageTableIds() {
    // VELORA_SOURCE_DIR has to be defined by the build. If the file cannot be opened the text is
    // empty, no id is found, and the size check in the test below reports it.
    std::ifstream in(fs::path(VELORA_SOURCE_DIR) / "app" / "class" / "pages" / "page_table.cpp");
    std::stringstream text;
    text << in.rdbuf();
    // Kept in a named variable because the regex iterators point into it for the whole loop.
    const std::string source = text.str();
    // Captures the first quoted string after `phrase(` or `fixed(`, also across a line break:
    // `phrase("coupon", ...)` gives coupon. The raw string needs its own delimiter `re` because
    // the pattern itself contains a parenthesis followed by a quote. Rows written with any other
    // helper name would not be seen.
    static const std::regex row(R"re((?:phrase|fixed)\(\s*"([^"]+)")re");
    std::set<std::string> ids;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), row); it != std::sregex_iterator();
         ++it)
        ids.insert((*it)[1]);
    return ids;
}

// Keeps the roads and the page table in step both ways: a new page without a road fails, and so
// does a road whose page has left the table. It starts no program.
TEST(QuitEverywhere, EveryPageIdOfThePageTableHasARoad) {
    const std::set<std::string> table = pageTableIds();
    // A floor, not the exact count. It tells a moved file or a changed row syntax apart from a
    // road that is really missing.
    ASSERT_GE(table.size(), 40u) << "the page table's rows were not found";
    std::set<std::string> covered;
    for (const Road& road : roads())
        EXPECT_TRUE(covered.insert(road.page).second) << "two roads to " << road.page;
    EXPECT_EQ(covered, table);
}

// What one run leaves behind: written by a worker thread, judged later on the test's main thread.
struct Outcome {
    json state;
    // Starts as a value other than 0, so an outcome that was never filled in cannot pass as a
    // clean exit.
    int status = -2;
    std::vector<std::string> failures;
    std::string tail;
};

// Logs in once per account, then gives each road a private copy of that account's data folder and
// its own app process. Only the store is shared by the runs of a test. GoogleTest builds a new
// fixture for each test, so each area gets its own store process and its own logins.
class QuitEverywhereEndToEnd : public e2e::EndToEndTest {
protected:
    // Logs each account in once (quitting on the dashboard) and keeps its data folder: every
    // road starts from a copy, with the session restored at start.
    void SetUp() override {
        e2e::EndToEndTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // here before any program is started.
        if (IsSkipped()) return;
        store_ = std::make_unique<e2e::StoreProcess>(folder_, e2e::storeBinary());
        ASSERT_FALSE(store_->address().empty()) << "velora-store did not report its address";
        // A failed ASSERT in this loop leaves SetUp, and GoogleTest then does not run the test
        // body, so no road starts from a half-made seed.
        for (const auto& [account, user, password] : {std::tuple{Account::Member, "somchai", "velora123"},
                                                      std::tuple{Account::Shop, "shop01", "shop1234"}}) {
            const fs::path data = seedFolder(account);
            e2e::PipedApp app(e2e::appBinary(), store_->address(), data);
            app.send(e2e::loginLines(user, password));
            app.send("wait 800");
            const json state = app.ask("state");
            ASSERT_EQ(state.value("page", ""), "dashboard") << app.lastLines();
            // The app has to be gone before its folder is used further: the database in it is
            // opened just below, and the whole folder is copied for each road.
            ASSERT_EQ(app.quit(), 0) << app.lastLines(40);
        }
        // Done after the login run, because the insert needs the memory_card table to exist
        // already. The card is put in the member's seed only, so each member road's copy carries
        // it.
        addMemoryCard(seedFolder(Account::Member) / "documents" / "data.db");
    }

    fs::path seedFolder(Account account) const {
        return folder_ / (account == Account::Member ? "seed-member" : "seed-shop");
    }

    // Inserts the card that the memory card roads look for by name and by number, so its name and
    // barcode must stay equal to the texts in those roads. sqlite3_open would create a missing
    // file, but the INSERT would then fail for want of the table and the last check would show
    // why.
    static void addMemoryCard(const fs::path& db) {
        sqlite3* conn = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &conn), SQLITE_OK);
        char* error = nullptr;
        const int rc =
            sqlite3_exec(conn,
                         "INSERT INTO memory_card (cardname, name, description, cardimage, cdate, barcode) "
                         "VALUES ('บัตรสมาชิกร้านค้า 1', 'สมชาย ใจดี', 'สะสมแต้ม', 'bluecard.png', "
                         "'วันที่ : 12/23/26 10:00:00', '8850000000001')",
                         nullptr, nullptr, &error);
        // The message is copied before it is freed, and the connection closed before the ASSERT,
        // which returns from the function when it fails. On success `error` stays null.
        const std::string why = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(conn);
        ASSERT_EQ(rc, SQLITE_OK) << why;
    }

    // One run: the road from a copy of the account's folder, `state`, then `quit`.
    Outcome travel(const Road& road, std::size_t index) const {
        // The index is the road's place in the chosen list, so no two runs of a test share a
        // folder, even when they overlap.
        const fs::path data = folder_ / ("road-" + std::to_string(index));
        fs::copy(seedFolder(road.account), data, fs::copy_options::recursive);
        e2e::PipedApp app(e2e::appBinary(), store_->address(), data);
        // No login is sent: the copied folder holds the session, and the road may begin only once
        // the dashboard's text is up.
        app.send("waitfor หน้าแรก 10000");
        app.send("wait 500");
        std::istringstream lines(road.lines);
        for (std::string line; std::getline(lines, line);) {
            // The number is known only at run time, so the screen is read just before this line is
            // sent, after the earlier lines have brought the page up. With "หมายเลขยืนยัน : 4821"
            // on screen, `type {number}` becomes `type 4821`. Only the first mark in a line is
            // replaced.
            if (const auto at = line.find("{number}"); at != std::string::npos) {
                const std::string label = "หมายเลขยืนยัน : ";
                std::string number;
                for (const auto& text : e2e::dumpTexts(app.ask("dump")))
                    if (text.rfind(label, 0) == 0) number = text.substr(label.size());
                // 8 is the length of "{number}". When no number was found, a text that is plainly
                // not one is typed instead, so the road fails visibly at a later step.
                line.replace(at, 8, number.empty() ? "(none shown)" : number);
            }
            app.send(line);
        }
        Outcome outcome;
        // `state` is asked right before the quit, with no wait between them, so that whatever the
        // road left under way is still running when the program is told to end.
        outcome.state = app.ask("state");
        outcome.status = app.quit();
        // Read after the quit, as are the last lines, so that output printed while the program was
        // ending is included.
        outcome.failures = app.failures();
        outcome.tail = app.lastLines(30);
        // A sanitizer's report begins far above its last lines: its first line leads.
        std::istringstream all(app.lastLines(2000));
        for (std::string line; std::getline(all, line);)
            if (line.find("Sanitizer") != std::string::npos ||
                line.find("runtime error") != std::string::npos) {
                // Puts the report's first line above the tail, which by itself may show only the
                // end of a long report. The break keeps later matches from being added as well.
                outcome.tail = line + "\n…\n" + outcome.tail;
                break;
            }
        return outcome;
    }

    // Every road of `area`, a few at a time (each run is its own process).
    void quitOnEveryPageOf(Area area) {
        std::vector<const Road*> chosen;
        for (const Road& road : roads())
            if (road.area == area) chosen.push_back(&road);
        // Given its full size before the threads start: each worker writes only the slot of the
        // index it drew, so no lock is needed and nothing moves in memory.
        std::vector<Outcome> outcomes(chosen.size());
        // Hands out the indexes. `next++` is atomic, so each road is drawn by exactly one worker,
        // and a slow road does not hold up the others.
        std::atomic<std::size_t> next{0};
        // Half the hardware threads, held between 1 and 4: 6 gives 3 and 32 gives 4.
        // hardware_concurrency may return 0 when it does not know, and the lower bound then still
        // leaves one worker.
        const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
        std::vector<std::thread> pool;
        for (unsigned w = 0; w < workers; ++w)
            pool.emplace_back([&] {
                // A worker stops at the first index past the end, so `next` finishes above the
                // number of roads by one for each worker.
                for (std::size_t i; (i = next++) < chosen.size();) outcomes[i] = travel(*chosen[i], i);
            });
        // The threads use this function's locals by reference, so all must be joined before the
        // outcomes are read or the function returns.
        for (auto& t : pool) t.join();
        // The checks wait until here so that failures come out in road order, each under its
        // page's name. They are EXPECTs, so one bad page does not hide the rest.
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            SCOPED_TRACE(chosen[i]->page);
            const Outcome& o = outcomes[i];
            // The state stays a null json if nothing usable came back; "(no state)" then makes the
            // comparison fail with a readable value.
            EXPECT_EQ(o.state.is_object() ? o.state.value("page", "") : "(no state)", chosen[i]->page)
                << o.tail;
            for (const auto& line : o.failures) ADD_FAILURE() << line;
            EXPECT_EQ(o.status, 0) << "the program did not end cleanly:\n" << o.tail;
        }
    }

    // A pointer because the store can be started only in SetUp, after the base class has done its
    // own. It stays up for all the runs of the test.
    std::unique_ptr<e2e::StoreProcess> store_;
};

TEST_F(QuitEverywhereEndToEnd, OnTheMemberProfileShopNewsAndCardPages) {
    quitOnEveryPageOf(Area::MemberPages);
}

// Holds all the shop's roads too, so this is the test that uses the shop01 seed.
TEST_F(QuitEverywhereEndToEnd, OnTheStampAndMerchantPages) { quitOnEveryPageOf(Area::Stamps); }

// Several of these roads look for the same coupons, CP2010001 to CP2010003, in one store at
// overlapping times. A road that used one up could make another's `waitfor` run out.
TEST_F(QuitEverywhereEndToEnd, OnTheCouponPages) { quitOnEveryPageOf(Area::Coupons); }

}  // namespace
