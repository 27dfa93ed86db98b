// The page manager: page table, rebuilding on every visit, the three layer positions and
// the end of everything a page owns.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "class/arranger.h"
#include "class/myapp.h"
#include "class/pages/page_table.h"
#include "class/pages/pages.h"
#include "lib/lib_language.h"

namespace velora {
namespace {

using testing::AppFixture;

// A page that counts how often it was built and offers a timer bound to its guard.
struct CountingPage : Page {
    // The counters are references to the fixture's integers, so the counts outlive each page and
    // add up over rebuilds.
    CountingPage(PageContext& c, int& built, int& fired) : Page(c), built_(built), fired_(fired) {}
    std::unique_ptr<eng::Group> create(double, double top) override {
        ++built_;
        top_ = top;
        auto g = std::make_unique<eng::Group>();
        g->add<eng::Text>("counting", "ThaiSansNeue-Regular", 20);
        // The callback captures this, so it is tied to the page's guard: once the page has ended
        // the timer must not run, or it would reach a destroyed object.
        runtime().loop->after(
            1000, [this] { ++fired_; }, guard());
        return g;
    }
    int& built_;
    int& fired_;
    double top_ = 0;
};

// Puts an arranger on a started app with the dashboard replaced by a CountingPage. The factory has
// to be overridden before create(), because create() already opens the dashboard; each test
// therefore begins with built at 1 and one timer pending.
class ArrangerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // myapp is shared by the whole program, so flags left by an earlier test would otherwise
        // decide how the first press here behaves.
        myapp.showMenu = false;
        myapp.showMenux = false;
        arranger = std::make_unique<Arranger>(*rig.app);
        arranger->overrideFactory(
            "dashboard", [this](PageContext& c) { return std::make_unique<CountingPage>(c, built, fired); });
        // The stage's root takes ownership of the layer; the tests reach it afterwards through
        // contentLayer(), which is null after destroyAll().
        rig.stage.root().insert(arranger->create());
    }
    double layerX() { return arranger->contentLayer()->x(); }
    // Calls the button's handler directly with a Began touch, then advances 300 so that layerX()
    // reads the resting position and not one on the way.
    void pressMenu() {
        eng::TouchEvent e;
        e.phase = eng::TouchPhase::Began;
        arranger->JmenuList(e);
        rig.advance(300);
    }
    void pressWide() {
        eng::TouchEvent e;
        e.phase = eng::TouchPhase::Began;
        arranger->JmenuMin(e);
        rig.advance(300);
    }

    // Declared before the arranger and so destroyed after it: the arranger refers to rig.app.
    AppFixture rig{AppFixture::kStarted};
    std::unique_ptr<Arranger> arranger;
    int built = 0;
    int fired = 0;
};

TEST_F(ArrangerTest, OpensTheDashboardUnderItsThaiTitle) {
    EXPECT_EQ(arranger->currentPageId(), "dashboard");
    EXPECT_EQ(built, 1);
    ASSERT_NE(arranger->aui().title(), nullptr);
    EXPECT_EQ(arranger->aui().title()->text(), "หน้าแรก");
    EXPECT_TRUE(rig.console.contains("change title to dashboard"));
    EXPECT_TRUE(rig.console.contains("Set Title to หน้าแรก"));
    // Pages start below the bar.
    EXPECT_GT(arranger->topOffset(), 50);
    EXPECT_LE(arranger->topOffset(), 80);
}

TEST_F(ArrangerTest, EveryPageIdOpensUnderTheTitleOfTheTable) {
    for (const auto& row : pageTable()) {
        ASSERT_TRUE(arranger->gotoPage(row.id)) << row.id;
        // A title is either a phrase key, looked up in the dictionary, or literal text when the
        // key is empty.
        const std::string expected = row.title.phraseKey.empty() ? row.title.text : dict(row.title.phraseKey);
        EXPECT_EQ(arranger->aui().title()->text(), expected) << row.id;
        EXPECT_EQ(arranger->currentPageId(), row.id);
        EXPECT_NE(arranger->currentPageGroup(), nullptr) << row.id;
    }
    // Adding or removing a row of the page table means changing this number too.
    EXPECT_EQ(pageTable().size(), 42u);
}

TEST_F(ArrangerTest, AFeatureStillToComeShowsItsTitleOnThePage) {
    arranger->overrideFactory("coupon_his", [](PageContext& c) {
        return pages::newPlaceholder(c, c.arranger.titleOf("coupon_his"));
    });
    ASSERT_TRUE(arranger->gotoPage("coupon_his"));
    auto texts = rig.visibleTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "ประวัติการใช้คูปอง"), 2);  // bar and page
}

TEST_F(ArrangerTest, SameIdRebuildsAndTheLeftPageEndsWithEverythingItOwns) {
    // Only checked for null. After the rebuild this pointer may dangle, so the guard is what tells
    // that the old page has ended.
    eng::Group* first = arranger->currentPageGroup();
    eng::Guard firstGuard = arranger->currentPage()->guard();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(arranger->gotoPage("dashboard"));
    EXPECT_EQ(built, 2);
    EXPECT_FALSE(firstGuard.alive());
    EXPECT_NE(arranger->currentPageGroup(), nullptr);
    // No time passes between the two builds, so both timers fall due in this step; without the
    // guard fired would be 2.
    rig.advance(1000);
    EXPECT_EQ(fired, 1) << "only the timer of the page shown now runs";
    // Shadow, bar, page, menu button: the page covers the bar's bottom, never the button.
    eng::Group* layer = arranger->contentLayer();
    ASSERT_EQ(layer->numChildren(), 4);
    EXPECT_EQ(layer->child(2), arranger->currentPageGroup());
    EXPECT_EQ(layer->child(3)->name(), "menuButton");
}

TEST_F(ArrangerTest, MenuTogglesAndGotoPageClosesIt) {
    pressMenu();
    EXPECT_DOUBLE_EQ(layerX(), 170);
    EXPECT_TRUE(myapp.showMenu);
    pressMenu();
    EXPECT_DOUBLE_EQ(layerX(), 0);
    EXPECT_FALSE(myapp.showMenu);

    pressMenu();
    arranger->gotoPage("A_Stamp");
    // The flag is cleared within gotoPage itself, while the layer's position is checked only after
    // the slide has had its 300.
    EXPECT_FALSE(myapp.showMenu);
    rig.advance(300);
    EXPECT_DOUBLE_EQ(layerX(), 0);
    EXPECT_EQ(arranger->aui().title()->text(), "แสตมป์");
}

TEST_F(ArrangerTest, MenuButtonOnTheBarTogglesOnTouchDown) {
    // There is no release, so a button that waited for the finger to lift would leave the layer at
    // 0.
    rig.touchDown(30, 39);
    rig.advance(300);
    EXPECT_DOUBLE_EQ(layerX(), 170);
}

// The wide toggle goes by showMenux, not by where the layer stands. Wide, close and reopen leaves
// the flag true with the layer at 170, so the next press turns it false and aims at 170, and only
// the one after reaches 233.
TEST_F(ArrangerTest, WideToggleKeepsItsFlagWhenTheMenuCloses) {
    pressWide();  // menu closed: nothing
    EXPECT_DOUBLE_EQ(layerX(), 0);
    EXPECT_FALSE(myapp.showMenux);

    pressMenu();
    pressWide();
    EXPECT_DOUBLE_EQ(layerX(), 233);
    EXPECT_TRUE(myapp.showMenux);
    pressWide();
    EXPECT_DOUBLE_EQ(layerX(), 170);

    pressWide();  // wide again, then closed by the menu button
    pressMenu();
    EXPECT_DOUBLE_EQ(layerX(), 0);
    EXPECT_TRUE(myapp.showMenux) << "closing the menu does not clear the wide flag";

    pressMenu();
    pressWide();  // first wide toggle after reopening: back to 170, where it already is
    EXPECT_DOUBLE_EQ(layerX(), 170);
    EXPECT_FALSE(myapp.showMenux);
    pressWide();
    EXPECT_DOUBLE_EQ(layerX(), 233);
}

TEST_F(ArrangerTest, UnknownIdChangesNothing) {
    pressMenu();
    // The id is refused before the menu is touched; a known id would have closed it.
    EXPECT_FALSE(arranger->gotoPage("no_such_page"));
    EXPECT_EQ(arranger->currentPageId(), "dashboard");
    EXPECT_TRUE(myapp.showMenu);
    EXPECT_EQ(built, 1);
}

TEST_F(ArrangerTest, DestroyAllRemovesTheLayerAndSilencesThePage) {
    // Both guards are taken first, since the page and the layer can't be asked for them after
    // destroyAll().
    eng::Guard pageGuard = arranger->currentPage()->guard();
    eng::Guard layerGuard = arranger->contentLayer()->guard();
    arranger->destroyAll();
    EXPECT_FALSE(pageGuard.alive());
    EXPECT_EQ(arranger->contentLayer(), nullptr);
    EXPECT_FALSE(arranger->currentPageId());
    EXPECT_FALSE(layerGuard.alive());
    // The dashboard's timer would fall due here, so fired staying 0 shows that it ended with its
    // page.
    rig.advance(1000);
    EXPECT_EQ(fired, 0);
    // Even a known id is refused once the layer is gone.
    EXPECT_FALSE(arranger->gotoPage("dashboard"));
}

// Stands in for a page of the table and notes the stage its group was made for, before the
// page manager puts the group on the screen.
struct BuiltForProbe : Page {
    BuiltForProbe(PageContext& c, std::unique_ptr<Page> inner, std::vector<const eng::Stage*>& builtFor)
        : Page(c), inner_(std::move(inner)), builtFor_(builtFor) {}
    // The arranger deals only with the probe, so the probe has to end the wrapped page itself,
    // before inner_ is destroyed.
    ~BuiltForProbe() override { inner_->end(); }
    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = inner_->create(x, top);
        // Null is noted when there is no group or when it is already on a stage, so either case
        // fails the comparison with the rig's stage. A group not yet inserted has no stage() but
        // can already name its displayStage().
        builtFor_.push_back(group && !group->stage() ? group->displayStage() : nullptr);
        return group;
    }
    // Passed on so that the arranger treats the probe as it would the real page.
    bool coversNavigationBar() const override { return inner_->coversNavigationBar(); }
    std::unique_ptr<Page> inner_;
    std::vector<const eng::Stage*>& builtFor_;
};

TEST(PagesOfTheStage, EveryPageAndTheContentLayerAreMadeForTheStageTheyAreShownOn) {
    myapp.showMenu = false;
    myapp.showMenux = false;
    AppFixture rig{AppFixture::kStarted};
    Arranger arranger(*rig.app);
    std::vector<const eng::Stage*> builtFor;
    for (const auto& row : pageTable())
        arranger.overrideFactory(row.id, [&builtFor, make = row.make](PageContext& c) {
            return std::make_unique<BuiltForProbe>(c, make(c), builtFor);
        });
    // The first page is laid out in the layer before the scene inserts it.
    std::unique_ptr<eng::Group> layer = arranger.create();
    EXPECT_EQ(layer->displayStage(), &rig.stage);
    rig.stage.root().insert(std::move(layer));
    for (const auto& row : pageTable()) {
        // create() has already built one page, so the list isn't empty at the first row; each
        // visit must add exactly one entry, from 1 to 2, then 3.
        const std::size_t before = builtFor.size();
        ASSERT_TRUE(arranger.gotoPage(row.id)) << row.id;
        ASSERT_EQ(builtFor.size(), before + 1) << row.id;
        EXPECT_EQ(builtFor.back(), &rig.stage) << row.id << " builds its group apart from the stage";
    }
}

}  // namespace
}  // namespace velora
