// class.memory_card, the page "memory_card": every saved card, in the order they were
// added; a card opens the full-screen card view. With more cards than the list shows at
// once, a search field above the rows keeps the cards whose name, holder or number hold
// what is typed, and a button switches to the most recently opened cards first.
#include <memory>

#include "class/myapp.h"
#include "class/pages/memory_card_frame.h"
#include "class/pages/memory_card_rules.h"
#include "class/pages/pages.h"
#include "engine/keyboard_lift.h"
#include "engine/native.h"
#include "lib/code_bars.h"
#include "lib/jvar.h"
#include "lib/kit/bars.h"
#include "lib/kit/button.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"
#include "lib/kit/text.h"
#include "member_app.h"

namespace velora::pages {

namespace {

using namespace cards;

// Also how far the list's top moves down when the search bar is shown, so the first row starts
// just under the bar.
constexpr double kSearchBarHeight = 40;
// The member's choice of order, kept across visits and launches.
constexpr const char* kOrderKey = "memory_card_order";
// The one stored value that turns the recent order on; with another value, or none stored, the
// cards come in the order added.
constexpr const char* kRecentOrder = "recent";
// Both labels name the order a touch switches to, not the one in force.
constexpr const char* kRecentLabel = "ใช้ล่าสุดก่อน";
constexpr const char* kAddedLabel = "เรียงตามที่เพิ่ม";

// The cards are read once, in create(), into all_. What the list shows is a filtered and ordered
// copy in shown_, made again from all_ on each edit of the search or change of order. The search
// field and the order button exist only for a long list, so search_ and order_ stay null for a
// short one.
class MemoryCardPage final : public Page {
public:
    explicit MemoryCardPage(PageContext& context) : Page(context), lift_(runtime(), {}) {}

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = kit::newPageGroup(context(), x);
        auto* background = kit::addPageBackground(*group, top, eng::colors::white);
        kit::addHeading(*group, top, "แสดงสมุดการ์ดที่บันทึก");
        // The table stops above the back bar: content height less the bar's top less 95.
        double listTop = top + kit::kHeadingHeight;
        // `top` cancels out: the list ends at kHeadingHeight + conH - 95 wherever the page starts.
        listBottom_ = listTop + conH - top - 95;
        all_ = db().SHOW_DATA2();
        // Measured against the space without the search bar; cards that fit exactly do not count
        // as many.
        const bool manyCards = static_cast<double>(all_.size()) * kRowHeight > listBottom_ - listTop;
        if (manyCards) {
            // Read before addSearchBar(), which picks the button's label by it. A short list skips
            // this and keeps recentFirst_ false.
            recentFirst_ = db().GET_DATA(kOrderKey) == std::optional<std::string>(kRecentOrder);
            addSearchBar(*group, listTop);
            listTop += kSearchBarHeight;
            lift_.setGroup(*group);
            lift_.catchTouches(*background);
        }
        // A search kept from a time with more cards would otherwise hide rows while no field is
        // there to clear it.
        if (!manyCards) jvar.memory_card_search.reset();
        shown_ = std::make_shared<std::vector<MemoryCardRow>>(
            shownCards(all_, jvar.memory_card_search.value_or(""), recentFirst_));
        list_ = addCardList(
            *group, codes::deviceGrid(*group, app().stage()), shown_, listTop, listBottom_,
            [this](const MemoryCardRow& card) { show(card); }, guard());
        noMatch_ = kit::addLabel(*group, "ไม่พบบัตรที่ค้นหา", conW / 2.0, listTop + 40, 20, eng::colors::black,
                                 true, eng::TextAlign::Center);
        noMatch_->setName("noCardFound");
        // The message is for a search that finds nothing; with no card saved at all it stays
        // hidden.
        noMatch_->setVisible(shown_->empty() && !all_.empty());
        addBackBar(*group, context());
        return group;
    }

private:
    void addSearchBar(eng::Group& group, double y) {
        auto* bar = group.add<eng::Rectangle>(conW, kSearchBarHeight);
        bar->setName("cardSearchBar");
        bar->setAnchor(0, 0);
        bar->setPosition(0, y);
        bar->setFill(eng::Color::gray(0.93));

        search_ = group.add<eng::TextField>(196, 30);
        search_->setName("cardSearch");
        search_->setAnchor(0, 0.5);
        search_->setPosition(6, y + kSearchBarHeight / 2);
        search_->setPlaceholder("ค้นหา ชื่อบัตร ชื่อ หรือหมายเลข");
        // The kept search is put back before the listener is attached, so it cannot lead to
        // refill() while shown_, list_ and noMatch_ are still null.
        search_->setText(jvar.memory_card_search.value_or(""));
        if (!myapp.mainFont.empty()) search_->setFont(myapp.mainFont, 18);
        search_->setListener([this, guard = guard()](const eng::EditEvent& e) {
            if (guard.alive() && e.phase == eng::EditPhase::Editing) refill();
        });
        lift_.addField(*search_);
        // The rows the search keeps stay above the keyboard while it is up.
        if (runtime().native) runtime().native->addFocusListener([this] { fitAboveKeyboard(); }, guard());

        order_ = kit::addButton(group, recentFirst_ ? kAddedLabel : kRecentLabel, conW - 58,
                                y + kSearchBarHeight / 2, 108, 30, kit::kStoreRed, [this] { switchOrder(); });
        order_->setName("cardOrder");
    }

    // Filters all_ anew instead of narrowing the rows on view, so deleting a letter brings cards
    // back. The new rows are written into the vector that shown_ points to, not into a new one,
    // because the list was given that same pointer; only then is it told the new count.
    void refill() {
        jvar.memory_card_search = search_ ? search_->text() : "";
        *shown_ = shownCards(all_, *jvar.memory_card_search, recentFirst_);
        refillCardList(*list_, shown_->size());
        noMatch_->setVisible(shown_->empty());
    }

    // The flag is flipped first: the stored value, the label and the rows are all taken from it.
    void switchOrder() {
        recentFirst_ = !recentFirst_;
        db().SET_DATA(kOrderKey, recentFirst_ ? kRecentOrder : "added");
        order_->setLabel(recentFirst_ ? kAddedLabel : kRecentLabel);
        refill();
    }

    // Runs on focus changes and sets the list's height for both cases. Were conH 480, the keyboard
    // 216 high, listBottom_ 420 and the list's top 110, typing would end the list at min(420, 264)
    // = 264, a height of 154; once the focus leaves the field it is 310 again. The lower limit of
    // 0 keeps the height from going negative.
    void fitAboveKeyboard() {
        auto* native = runtime().native;
        const bool typing = native && search_ && native->keyboardFocus() == search_;
        const double bottom = typing ? std::min(listBottom_, conH - native->keyboardHeight()) : listBottom_;
        list_->setSize(list_->width(), std::max(0.0, bottom - list_->y()));
    }

    // Hands the card over through jvar, which the card view reads while it is built, so every
    // value must be set before gotoPage(). arr_go_option names the page its back button returns
    // to.
    void show(const MemoryCardRow& card) {
        db().markCardUsed(card.id);
        jvar.memory_card_id = std::to_string(card.id);
        jvar.memory_card_pic = card.cardimage;
        jvar.memory_card_card_name = card.card_name;
        jvar.memory_card_name = card.name;
        jvar.memory_card_number = card.barcode;
        jvar.memory_card_format = card.barcode_format;
        jvar.arr_go_option = "memory_card";
        arranger().gotoPage("memory_card_detail");
    }

    eng::KeyboardLift lift_;
    std::vector<MemoryCardRow> all_;
    std::shared_ptr<std::vector<MemoryCardRow>> shown_;
    eng::TableView* list_ = nullptr;
    eng::TextField* search_ = nullptr;
    eng::Button* order_ = nullptr;
    eng::Text* noMatch_ = nullptr;
    // The list's bottom with no keyboard up, kept so that fitAboveKeyboard() can restore it.
    double listBottom_ = 0;
    bool recentFirst_ = false;
};

}  // namespace

std::unique_ptr<Page> newMemoryCard(PageContext& context) {
    return std::make_unique<MemoryCardPage>(context);
}

}  // namespace velora::pages
