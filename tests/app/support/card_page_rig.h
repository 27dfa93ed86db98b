// The memory-card pages on the whole app fixture: the general page rig opened on the
// memory-card menu, with the app's own database to fill and read back.
#pragma once

#include <string>
#include <vector>

#include "class/db.h"
#include "engine/native.h"
#include "engine/widget.h"
#include "page_rig.h"

namespace velora::testing {

class CardPageTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        go("A_MemoryCard");
    }

    Db& db() { return fx.app->db(); }
    std::vector<MemoryCardRow> cards() { return db().SHOW_DATA2(); }
    std::int64_t addCard(const std::string& cardName, const std::string& name = "Holder",
                         const std::string& description = "about", const std::string& image = "mk.png",
                         const std::string& date = "วันที่ : 01/02/26 10:00:00",
                         const std::string& number = "8850999000012") {
        return db().SET_DATA2({cardName, name, description, image, date, number}).value_or(-1);
    }

    // Scrolls the visible list so that row `index` is at its top.
    void scrollToRow(int index) {
        auto* table = dynamic_cast<eng::TableView*>(named(listName()));
        ASSERT_NE(table, nullptr);
        table->scrollToIndex(index);
        fx.advance(50);
    }
    // Releases a touch on the row `index` of the visible list (rows are 200 units high).
    void tapRow(int index) {
        ASSERT_NO_FATAL_FAILURE(scrollToRow(index));
        auto* table = dynamic_cast<eng::TableView*>(named(listName()));
        auto* row = table->rowGroup(index);
        ASSERT_NE(row, nullptr) << index;
        auto box = row->contentBounds();
        const auto view = table->contentBounds();
        fx.tapAt(box.centerX(), std::max(box.top(), view.top()) + 20);
        fx.advance(300);
    }
    std::string listName() const { return listName_; }
    // The table tapRow and scrollToRow work on.
    std::string listName_ = "cardList";

    // The date the form's label shows (what a save stores as `cdate`).
    std::string shownDate() const {
        auto* date = dynamic_cast<eng::Text*>(named("cardDate"));
        return date ? date->text() : "(no date label)";
    }
    std::string fieldText(const std::string& placeholder) const {
        auto* f = fx.field(placeholder);
        return f ? f->text() : "(no field)";
    }
    void setField(const std::string& placeholder, const std::string& text) {
        auto* f = fx.field(placeholder);
        ASSERT_NE(f, nullptr) << placeholder;
        f->setText(text);
    }
    bool tapButton(const std::string& label) { return tapNamed("button:" + label); }
    // A whole tap on the card view's back control: it acts when the touch begins, and the
    // touch then ends on the page it opened.
    void backFromCardView() {
        ASSERT_TRUE(tapNamed("cardViewBack"));
        fx.advance(300);
    }
    void pressOkOnAlert() {
        ASSERT_TRUE(fx.pressAlert("OK"));
        fx.advance(10);
    }
};

inline bool sameValues(const MemoryCardRow& a, const MemoryCardRow& b) {
    return a.id == b.id && a.card_name == b.card_name && a.name == b.name && a.description == b.description &&
           a.cardimage == b.cardimage && a.cdate == b.cdate && a.barcode == b.barcode;
}

}  // namespace velora::testing
