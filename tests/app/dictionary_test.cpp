// The phrase table and the lookup rule of `dict`.
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "class/myapp.h"
#include "engine/console.h"
#include "launch.h"
#include "lib/lib_language.h"

namespace velora {
namespace {

// Checks how dict turns a key and a language into a phrase, and that the table behind it is
// complete. A lookup that finds nothing gives "-" and writes one console line, so the tests watch
// both the result and the captured console. Called without a language, dict takes the one in the
// global myapp, which the test concerned sets and puts back. The last test reads printDictionary's
// output from std::cout and compares it with phraseTable() row by row.
TEST(Dictionary, KnownRowsInBothLanguages) {
    EXPECT_EQ(dict("dashboard", "en"), "Dashboard");
    EXPECT_EQ(dict("dashboard", "th"), "หน้าแรก");
    EXPECT_EQ(dict("sc_logout", "en"), "Logout");
    EXPECT_EQ(dict("sc_logout", "th"), "ออกจากระบบ");
}

TEST(Dictionary, MissingKeyAndOtherLanguageGiveDashWithConsoleLine) {
    struct Case {
        const char* key;
        const char* lang;
    };
    // An unknown key in both languages, a known key in a language without phrases, an empty
    // language, and a key that differs only in its capital letter: "Dashboard" must not find
    // "dashboard".
    for (Case c : {Case{"no_such_key", "th"}, Case{"no_such_key", "en"}, Case{"dashboard", "fr"},
                   Case{"btn_login", ""}, Case{"Dashboard", "en"}}) {
        // A new capture in each round, so the count of one line belongs to this lookup alone.
        eng::console::Capture capture;
        EXPECT_EQ(dict(c.key, c.lang), "-") << c.key << " / " << c.lang;
        ASSERT_EQ(capture.lines().size(), 1u);
        // What follows "Lang = " is the key that was asked for, not the language.
        EXPECT_EQ(capture.lines()[0], std::string("Lang = ") + c.key);
    }
}

TEST(Dictionary, LoginFailureKeyIsComparedByteForByte) {
    // The zero-width space takes three bytes in UTF-8, so the key is 17 + 3 = 20 bytes long though
    // it looks like 17 characters.
    EXPECT_EQ(kLoginFailureKey.size(), std::string("wrong_data_detail").size() + 3);
    EXPECT_NE(dict(kLoginFailureKey, "th"), "-");
    EXPECT_NE(dict(kLoginFailureKey, "en"), "-");
    // Without the zero-width space there is no such row.
    eng::console::Capture capture;
    EXPECT_EQ(dict("wrong_data_detail", "th"), "-");
}

TEST(Dictionary, EveryKeyTheScreensUseHasBothPhrases) {
    const char* keys[] = {"A_MemoryCard",
                          "A_Profile",
                          "A_SU_Shopping",
                          "add_memocard",
                          "barcode_member",
                          "barcode_stamp",
                          "btn_forgot_password",
                          "btn_login",
                          "cancel",
                          "dashboard",
                          "do_you_want_to_logout",
                          "edit_memo_card",
                          "email",
                          "forgot_password",
                          "forgot_password_message_body_fail",
                          "forgot_password_message_body_success",
                          "forgot_password_message_title_fail",
                          "forgot_password_message_title_success",
                          "line_re",
                          "list_memo_card",
                          "memory_card",
                          "memory_card_add",
                          "memory_card_detail",
                          "menu_accounting",
                          "menu_buttom_home",
                          "menu_buttom_logout",
                          "menu_buttom_profile",
                          "menu_buttom_voucher",
                          "menu_password",
                          "menu_stamp_book",
                          "menu_stamp_book_detail",
                          "menu_stamp_change",
                          "menu_stamp_change_confirm_barcode",
                          "name_regis",
                          "newpassword",
                          "ok",
                          "password",
                          "password_regis",
                          "passwordAgain_regis",
                          "re-newpassword",
                          "remove_card",
                          "sc_Home",
                          "sc_logout",
                          "telephone",
                          "user",
                          "username_regis",
                          "warning",
                          "wrong_data",
                          "wrong_personID",
                          "wrong_personID_detail",
                          "yes"};
    // One capture spans the whole loop; since a miss writes a line, an empty console at the end
    // confirms that every lookup found its row.
    eng::console::Capture capture;
    for (const char* key : keys) {
        for (const char* lang : {"th", "en"}) {
            std::string phrase = dict(key, lang);
            EXPECT_NE(phrase, "-") << key << " " << lang;
            EXPECT_FALSE(phrase.empty()) << key << " " << lang;
        }
    }
    EXPECT_TRUE(capture.lines().empty());
    // The first row of a key wins, so a key must not appear twice.
    std::set<std::string_view> seen;
    // insert() returns false in second when the key is already in the set, and the message then
    // names the repeated key.
    for (const auto& row : phraseTable()) EXPECT_TRUE(seen.insert(row.phase).second) << row.phase;
}

TEST(Dictionary, CurrentLanguageComesFromMyapp) {
    // myapp is shared by the whole program, so it is copied here and restored at the end. The
    // checks between are EXPECT and not ASSERT, because a failing ASSERT would return before the
    // restore.
    MyApp saved = myapp;
    myapp.lang = "en";
    EXPECT_EQ(dict("btn_login"), "Log In");
    myapp.lang = "th";
    EXPECT_EQ(dict("btn_login"), "เข้าสู่ระบบ");
    myapp = saved;
}

TEST(Dictionary, PrintDictionaryWritesEveryRowInOrderAsOneJsonObjectALine) {
    std::ostringstream out;
    // std::cout writes into out until its own buffer is put back. That has to happen before out is
    // destroyed, and before the checks, so that nothing else lands in the captured text.
    auto* previous = std::cout.rdbuf(out.rdbuf());
    printDictionary();
    std::cout.rdbuf(previous);

    std::istringstream lines(out.str());
    std::string line;
    std::size_t n = 0;
    auto table = phraseTable();
    while (std::getline(lines, line)) {
        // Stops before table[n] would be read past its end if more lines than rows were printed.
        ASSERT_LT(n, table.size());
        // ordered_json keeps the keys as they were written; plain json would sort them to en,
        // phase, th and hide the printed order.
        auto row = nlohmann::ordered_json::parse(line);
        std::vector<std::string> keys;
        for (auto it = row.begin(); it != row.end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"phase", "en", "th"}));
        EXPECT_EQ(row["phase"], table[n].phase);  // byte for byte, the zero-width space too
        EXPECT_EQ(row["en"], table[n].en);
        EXPECT_EQ(row["th"], table[n].th);
        ++n;
    }
    // Catches the opposite case, a print that ends before the last row.
    EXPECT_EQ(n, table.size());
}

}  // namespace
}  // namespace velora
