// Finding a card among many on the list page: what the search matches (Thai and Latin, case
// ignored), the "recently used first" order, and the field and rows kept above the keyboard.
#include <gtest/gtest.h>

#include "card_page_rig.h"
#include "class/myapp.h"
#include "class/pages/memory_card_rules.h"
#include "engine/native.h"

namespace velora::testing {
namespace {

MemoryCardRow card(std::string cardName, std::string holder, std::string number, std::int64_t lastUsed = 0) {
    MemoryCardRow row;
    row.card_name = std::move(cardName);
    row.name = std::move(holder);
    row.barcode = std::move(number);
    row.last_used = lastUsed;
    return row;
}

TEST(CardSearch, MatchesNameHolderAndNumberWithCaseIgnored) {
    const MemoryCardRow shop = card("Tom's Café ร้านกาแฟ", "สมชาย ใจดี", "8850 1234-5678");
    const struct {
        const char* query;
        bool matches;
    } cases[] = {
        {"", true},          {"   ", true},      {"tom", true},
        {"TOM'S", true},     {"CAFÉ", true},      // accented Latin folds too
        {"ｔｏｍ", true},                         // full-width Latin, as some Thai keyboards type it
        {"กาแฟ", true},                           // Thai in the card name
        {"ใจดี", true},                            // Thai in the holder's name
        {"สมชาย tom", true},                      // every word, each in any field
        {"8850", true},      {"88501234", true},  // the number without its spaces and dashes
        {"1234-5678", true}, {"สมหญิง", false},   {"tom สมหญิง", false},  // one word missing is no match
        {"cafe", false},                                                // an accent is a different letter
        {"9999", false},     {"-", true},  // a dash alone is in the number as typed
    };
    for (const auto& c : cases) EXPECT_EQ(cards::cardMatches(shop, c.query), c.matches) << c.query;

    // Missing fields and bytes that are not UTF-8 never break the match.
    MemoryCardRow bare;
    EXPECT_TRUE(cards::cardMatches(bare, ""));
    EXPECT_FALSE(cards::cardMatches(bare, "a"));
    EXPECT_TRUE(cards::cardMatches(card("ab\xff\xfe", "x", "1"), "AB\xff"));
    EXPECT_EQ(cards::foldCase("ÀÉÎÕÜ ĀĞŁŽ Ÿ ×"), "àéîõü āğłž ÿ ×");
}

TEST(CardSearch, RecentlyUsedFirstKeepsTheAddedOrderAmongEqualCards) {
    const std::vector<MemoryCardRow> all = {card("a", "", "1", 0), card("b", "", "2", 5),
                                            card("c", "", "3", 0), card("d", "", "4", 9)};
    auto names = [](const std::vector<MemoryCardRow>& rows) {
        std::string out;
        for (const auto& r : rows) out += r.card_name.value_or("?");
        return out;
    };
    EXPECT_EQ(names(cards::shownCards(all, "", false)), "abcd");
    EXPECT_EQ(names(cards::shownCards(all, "", true)), "dbac");
    EXPECT_EQ(names(cards::shownCards(all, "C", true)), "c");
}

class CardSearchPage : public CardPageTest {
protected:
    static constexpr const char* kPlaceholder = "ค้นหา ชื่อบัตร ชื่อ หรือหมายเลข";

    eng::TableView* list() { return dynamic_cast<eng::TableView*>(named("cardList")); }
    int rows() { return list() ? list()->numRows() : -1; }
    std::string firstRowName() {
        scrollToRow(0);
        auto* row = list()->rowGroup(0);
        if (!row) return "(no row)";
        const std::string prefix = "ชื่อบัตร : ";
        for (const auto& child : row->children())
            if (auto* text = dynamic_cast<const eng::Text*>(child.get());
                text && text->text().rfind(prefix, 0) == 0)
                return text->text().substr(prefix.size());
        return "(no name)";
    }
    void addShops() {
        addCard("Big Mart", "Somchai", "about", "mk.png", "วันที่ : 01/02/26 10:00:00", "8850000000011");
        addCard("ร้านกาแฟดอย", "สมหญิง รักดี", "about", "mk.png", "วันที่ : 01/02/26 10:00:00", "8850000000028");
        addCard("BOOK corner", "Anna", "about", "mk.png", "วันที่ : 01/02/26 10:00:00", "8850000000035");
        addCard("ร้านหนังสือ", "สมชาย ใจดี", "about", "mk.png", "วันที่ : 01/02/26 10:00:00", "8850000000042");
        addCard("Pet shop", "สมชาย ใจดี", "about", "mk.png", "วันที่ : 01/02/26 10:00:00", "8850000000059");
    }
};

TEST_F(CardSearchPage, AFewCardsNeedNoSearchManyGetTheFieldThatFiltersAsTheMemberTypes) {
    addCard("One");
    addCard("Two");
    go("memory_card");
    EXPECT_EQ(fx.field(kPlaceholder), nullptr) << "two cards fit the list";
    EXPECT_EQ(named("cardOrder"), nullptr);

    addShops();
    go("memory_card");
    ASSERT_NE(fx.field(kPlaceholder), nullptr);
    EXPECT_EQ(rows(), 7);
    const struct {
        std::string typed;
        int rows;
    } steps[] = {{"สมชาย", 2}, {"สมชาย ใจดี pet", 1}, {"BOOK", 1}, {"book", 1}, {"88500000000", 5}, {"zz", 0}};
    for (const auto& step : steps) {
        fx.field(kPlaceholder)->setText("");
        ASSERT_TRUE(fx.typeInto(kPlaceholder, step.typed)) << step.typed;
        fx.advance(20);
        EXPECT_EQ(rows(), step.rows) << step.typed;
        EXPECT_EQ(named("noCardFound") != nullptr, step.rows == 0)
            << step.typed << " (the note shows only without rows)";
    }

    // A kept row opens its own card.
    fx.field(kPlaceholder)->setText("");
    ASSERT_TRUE(fx.typeInto(kPlaceholder, "กาแฟ"));
    fx.advance(20);
    ASSERT_EQ(rows(), 1);
    tapRow(0);
    EXPECT_EQ(page(), "memory_card_detail");
    EXPECT_EQ(jvar.memory_card_card_name, std::optional<std::string>("ร้านกาแฟดอย"));

    // Back from the card: the search is as the member left it; from the menu it starts anew.
    backFromCardView();
    ASSERT_EQ(page(), "memory_card");
    EXPECT_EQ(fx.field(kPlaceholder)->text(), "กาแฟ");
    EXPECT_EQ(rows(), 1);
    go("A_MemoryCard");
    go("memory_card");
    EXPECT_EQ(fx.field(kPlaceholder)->text(), "");
    EXPECT_EQ(rows(), 7);
}

TEST_F(CardSearchPage, TheKeyboardHidesNeitherTheFieldNorTheRowsItKeeps) {
    addShops();
    go("memory_card");
    auto* search = fx.field(kPlaceholder);
    ASSERT_NE(search, nullptr);
    const double fullHeight = list()->height();
    ASSERT_TRUE(fx.typeInto(kPlaceholder, "ร้าน"));
    fx.advance(400);
    const double keyboardTop = conH - fx.native.keyboardHeight();
    ASSERT_TRUE(fx.native.keyboardVisible());
    EXPECT_LE(search->contentBounds().bottom(), keyboardTop);
    EXPECT_GT(search->contentBounds().top(), 0);
    EXPECT_LE(list()->contentBounds().bottom(), keyboardTop + 0.5);
    EXPECT_GT(list()->height(), 100) << "a row's worth stays in view";

    fx.native.dismissKeyboard();
    fx.advance(400);
    EXPECT_DOUBLE_EQ(list()->height(), fullHeight);
    EXPECT_EQ(rows(), 2) << "the filter stays when the keyboard goes";
}

TEST_F(CardSearchPage, OpeningACardCountsAsAUseAndTheRecentOrderIsKept) {
    addShops();
    go("memory_card");
    EXPECT_EQ(firstRowName(), "Big Mart");
    tapRow(3);  // ร้านหนังสือ
    ASSERT_EQ(page(), "memory_card_detail");
    backFromCardView();
    tapRow(4);  // Pet shop
    backFromCardView();
    ASSERT_EQ(page(), "memory_card");

    ASSERT_TRUE(tapNamed("cardOrder"));
    fx.advance(50);
    EXPECT_EQ(firstRowName(), "Pet shop");
    std::vector<std::string> order;
    for (const auto& r : cards::shownCards(cards(), "", true)) order.push_back(r.card_name.value_or(""));
    EXPECT_EQ(order,
              (std::vector<std::string>{"Pet shop", "ร้านหนังสือ", "Big Mart", "ร้านกาแฟดอย", "BOOK corner"}));

    // The choice stays for the next visit, and the search works in that order too.
    go("A_MemoryCard");
    go("memory_card");
    EXPECT_EQ(firstRowName(), "Pet shop");
    ASSERT_TRUE(fx.typeInto(kPlaceholder, "ร้าน"));
    fx.advance(20);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(firstRowName(), "ร้านหนังสือ");
    ASSERT_TRUE(tapNamed("cardOrder"));
    fx.advance(50);
    EXPECT_EQ(firstRowName(), "ร้านกาแฟดอย");
}

}  // namespace
}  // namespace velora::testing
