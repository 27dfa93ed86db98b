// Widgets: the button's press/release rules, the table view's row events, drag scrolling
// and lazy rows, and the progress bar.
#include "engine/widget.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/stage.h"

using namespace eng;
using Log = std::vector<std::string>;

namespace {
// Sends made-up touches straight to a stage driven by a hand-moved clock, with callbacks writing
// to log so that a test can compare their exact order. The stage is built on the loop and the loop
// on the clock, so the members must stay declared in this order: construction follows it and
// destruction reverses it.
struct WidgetFixture : ::testing::Test {
    ManualClock clock;
    Loop loop{clock};
    Stage stage{&loop};
    Log log;
    // x0, y0 is where the touch began and must stay the same through all the events of one touch;
    // x, y is where the finger is now. The id is 0 throughout, so a test plays one finger at a
    // time.
    void touch(TouchPhase phase, double x, double y, double x0, double y0) {
        stage.touch({0, phase, x, y, x0, y0, nullptr});
    }
    // Always sends two moves, at the halfway point and at the end, even when both ends are the
    // same point; a tap written as a drag therefore still carries moves. The clock does not
    // advance between the events.
    void drag(double x0, double y0, double x1, double y1) {
        touch(TouchPhase::Began, x0, y0, x0, y0);
        touch(TouchPhase::Moved, (x0 + x1) / 2, (y0 + y1) / 2, x0, y0);
        touch(TouchPhase::Moved, x1, y1, x0, y0);
        touch(TouchPhase::Ended, x1, y1, x0, y0);
    }
};
}  // namespace

// The log is not cleared between the steps, so each expected list also holds the entries of the
// steps before it.
TEST_F(WidgetFixture, ButtonPressesOnDownAndReleasesOnlyWhenTheTouchEndsInside) {
    ButtonStyle style;
    style.width = 130;
    style.height = 35;
    style.cornerRadius = 17;
    style.label = "ย้อนกลับ";
    auto* button = stage.root().add<Button>(style);
    button->setAnchor(0, 0.5);  // left edge at x
    button->setPosition(20, 555);
    button->onPress = [&](const TouchEvent&) { log.push_back("press"); };
    button->onRelease = [&](const TouchEvent&) { log.push_back("release"); };
    // The anchor puts x at the left edge and y at mid-height: 555 - 35 / 2 = 537.5. The button
    // thus covers x 20 to 150 and y 537.5 to 572.5, which decides which points below count as
    // inside.
    EXPECT_EQ(button->contentBounds(), (Rect{20, 537.5, 130, 35}));

    touch(TouchPhase::Began, 30, 555, 30, 555);
    EXPECT_TRUE(button->pressed());
    // (300, 300) is outside the button, yet the button must still be told of the move to drop its
    // pressed look, and of the end to skip the release.
    touch(TouchPhase::Moved, 300, 300, 30, 555);
    EXPECT_FALSE(button->pressed()) << "dragged off: the pressed look goes";
    touch(TouchPhase::Ended, 300, 300, 30, 555);
    EXPECT_EQ(log, (Log{"press"}));

    drag(30, 555, 140, 560);  // ends inside after moving around in it
    EXPECT_EQ(log, (Log{"press", "press", "release"}));

    // A disabled button reports neither press nor release, so the log keeps its three entries.
    button->setEnabled(false);
    drag(30, 555, 30, 555);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(WidgetFixture, TheEndOfATouchThatBeganElsewhereDoesNotReleaseAButton) {
    // A control that changes the page when a touch begins: the touch ends on the new page,
    // over whatever button lies there.
    auto* control = stage.root().add<Rectangle>(40, 40);
    control->setPosition(30, 550);
    Button* button = nullptr;
    control->addTouchListener([&](const TouchEvent& e) {
        if (e.phase != TouchPhase::Began) return true;
        // The control leaves the stage while its own listener is running, and the lines below
        // still use what that listener captured, so removal must not destroy the listener before
        // it returns.
        control->removeSelf();
        ButtonStyle style;
        style.width = 148;
        style.height = 40;
        style.label = "Preview";
        button = stage.root().add<Button>(style);
        // Centred here, the 148 x 40 button covers x 16 to 164 and y 528 to 568, so the touch at
        // (30, 550) ends over it although it began on the control.
        button->setPosition(90, 548);
        button->onRelease = [&](const TouchEvent&) { log.push_back("release"); };
        return true;
    });
    drag(30, 550, 30, 550);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(log.empty());
    drag(90, 548, 90, 548);  // a touch of its own still releases it
    EXPECT_EQ(log, (Log{"release"}));
}

TEST_F(WidgetFixture, PictureAndTextButtonsShowTheirPressedLook) {
    ButtonStyle pictureStyle;
    pictureStyle.width = 80;
    pictureStyle.height = 40;
    pictureStyle.defaultFile = "assets/btn.png";
    pictureStyle.overFile = "assets/btn_over.png";
    auto* picture = stage.root().add<Button>(pictureStyle);
    picture->setPosition(100, 100);
    // The casts below go by child order, so the count is asserted first: a missing picture would
    // shift the label into its place.
    ASSERT_EQ(picture->numChildren(), 3);  // picture, pressed picture, label
    auto* normal = static_cast<Image*>(picture->child(0));
    auto* over = static_cast<Image*>(picture->child(1));
    EXPECT_EQ(normal->file(), "assets/btn.png");
    EXPECT_EQ(over->file(), "assets/btn_over.png");
    EXPECT_TRUE(normal->visible());
    EXPECT_FALSE(over->visible());
    // The button is placed by its centre: 100 - 80 / 2 = 60 and 100 - 40 / 2 = 80.
    EXPECT_EQ(over->contentBounds(), (Rect{60, 80, 80, 40})) << "both pictures fill the button";

    touch(TouchPhase::Began, 100, 100, 100, 100);
    EXPECT_FALSE(normal->visible());
    EXPECT_TRUE(over->visible());
    touch(TouchPhase::Ended, 100, 100, 100, 100);
    EXPECT_TRUE(normal->visible());
    EXPECT_FALSE(over->visible());

    ButtonStyle textStyle;
    // No width or height is given, so the button's size has to come from its label; the touches
    // below aim at the centre of the measured bounds instead of fixed numbers.
    textStyle.shape = false;
    textStyle.label = "ลืมรหัสผ่าน";
    textStyle.labelColor = colors::white;
    textStyle.labelColorOver = Color::gray(0.4);
    auto* link = stage.root().add<Button>(textStyle);
    link->setPosition(160, 400);
    ASSERT_EQ(link->numChildren(), 1) << "a text button draws no shape";
    auto* label = static_cast<Text*>(link->child(0));
    EXPECT_GT(link->width(), 0);
    const Rect box = link->contentBounds();
    touch(TouchPhase::Began, box.centerX(), box.centerY(), box.centerX(), box.centerY());
    EXPECT_EQ(label->color(), Color::gray(0.4));
    touch(TouchPhase::Ended, box.centerX(), box.centerY(), box.centerX(), box.centerY());
    EXPECT_EQ(label->color(), colors::white);
}

TEST_F(WidgetFixture, AButtonRemovingItsPageOnReleaseIsSafe) {
    auto* page = stage.root().add<Group>();
    ButtonStyle style;
    style.width = 100;
    style.height = 40;
    style.label = "OK";
    auto* button = page->add<Button>(style);
    button->setPosition(160, 290);
    // The release handler takes away the page that holds the button while the button is still
    // handling the end of the touch, so the button has to stay usable until that handling is over.
    button->onRelease = [&](const TouchEvent&) { page->removeSelf(); };
    button->onEvent = [&](const TouchEvent& e) { log.push_back(toString(e.phase)); };
    drag(160, 290, 160, 290);
    // One turn of the loop comes before the check, so that anything the removal put off until then
    // has been done.
    loop.runOnce();
    EXPECT_EQ(stage.root().numChildren(), 0);
    EXPECT_EQ(log, (Log{"began", "moved", "moved", "ended"}));
}

TEST_F(WidgetFixture, TableRowsGetPressReleaseTapAndADragCancelsAndScrolls) {
    auto* table = stage.root().add<TableView>(320, 200);
    // Without a margin only rows that overlap the view are built, which keeps the expected lists
    // exact. The table covers y 100 to 300, so a screen y maps to content y - 100 + scroll offset.
    table->setMargin(0);
    table->setAnchor(0, 0);
    table->setPosition(0, 100);
    table->onRowRender = [&](const RowRenderEvent& e) {
        e.row->add<Text>(e.params->value("title", ""), "f", 17)->setPosition(20, e.height / 2);
    };
    table->onRowTouch = [&](const RowTouchEvent& e) {
        log.push_back(std::string(toString(e.phase)) + ":" + std::to_string(e.index));
    };
    for (int i = 0; i < 10; ++i) {
        RowOptions row;
        row.height = 50;
        row.params = {{"title", "row " + std::to_string(i)}};
        row.isCategory = i == 0;
        table->insertRow(row);
    }
    EXPECT_EQ(table->builtRows(), (std::vector<int>{0, 1, 2, 3})) << "only the rows in view exist";

    // Content y is 175 - 100 = 75, inside row 1 (50 to 100). Moving 3 units is still a tap, not a
    // scroll.
    drag(100, 175, 100, 178);  // row 1, a tap
    drag(100, 120, 100, 120);  // the heading row: nothing
    EXPECT_EQ(log, (Log{"press:1", "release:1", "tap:1"}));

    log.clear();
    // Content y 175 is row 3. It is pressed first, and cancelled once the move turns into a
    // scroll, so neither release nor tap follows. At offset 150 the view shows content 150 to 350,
    // which is rows 3 to 6.
    drag(100, 275, 100, 125);  // row 3, dragged up by 150
    EXPECT_EQ(log, (Log{"press:3", "cancelled:3"}));
    EXPECT_EQ(table->scrollOffset(), 150);
    EXPECT_EQ(table->builtRows(), (std::vector<int>{3, 4, 5, 6}));
    const Rect row5 = table->rowGroup(5)->contentBounds();
    EXPECT_NEAR(row5.y, 100 + 250 - 150, 1e-9);

    // The finger moves down 850 from offset 150, which would give -700, so the offset stops at 0.
    // The next drag stops at the other end: 10 rows of 50 less the view's 200 is 300.
    drag(100, 150, 100, 1000);  // far past the top: clamped
    EXPECT_EQ(table->scrollOffset(), 0);
    drag(100, 290, 100, -2000);  // past the bottom
    EXPECT_EQ(table->scrollOffset(), 300);
    EXPECT_EQ(table->maxScrollOffset(), 300);

    log.clear();
    drag(100, 280, 100, 280);  // content y = 180 + 300 = 480: row 9
    EXPECT_EQ(log, (Log{"press:9", "release:9", "tap:9"}));
}

TEST_F(WidgetFixture, ManyRowsStayLazyAndTheTableResetsCleanly) {
    auto* table = stage.root().add<TableView>(320, 400);
    table->setMargin(0);
    int renders = 0;
    table->onRowRender = [&](const RowRenderEvent&) { ++renders; };
    // Default rows are 40 high: 5000 of them make 200000, and a view of 400 holds 10.
    for (int i = 0; i < 5000; ++i) table->insertRow({});
    EXPECT_EQ(table->builtRows().size(), 10u);
    EXPECT_EQ(table->contentHeight(), 200000);
    // Row 4990 starts at 4990 * 40 = 199600, exactly the largest offset (200000 - 400), so it can
    // sit at the top of the view.
    table->scrollToIndex(4990);
    EXPECT_EQ(table->scrollOffset(), table->maxScrollOffset());
    EXPECT_EQ(table->builtRows().front(), 4990);

    renders = 0;
    // Reloading renders the 10 rows in view again, not all 5000.
    table->reloadData();
    EXPECT_EQ(renders, 10);
    table->scrollToY(400, 300);  // animated
    loop.advance(300);
    EXPECT_EQ(table->scrollOffset(), 400);

    // Deleting the rows also takes the offset back to 0; otherwise the row inserted next would lie
    // above the view and not be built.
    table->deleteAllRows();
    EXPECT_EQ(table->numRows(), 0);
    EXPECT_TRUE(table->builtRows().empty());
    EXPECT_EQ(table->scrollOffset(), 0);
    table->insertRow({});
    EXPECT_EQ(table->builtRows(), (std::vector<int>{0}));
}

// Rows added after the last (a long list's rest, after its first rows were shown): the rows
// built and the scroll stay as they are, and the new rows scroll in like the others.
TEST_F(WidgetFixture, AppendedRowsKeepTheBuiltRowsAndTheScroll) {
    auto* table = stage.root().add<TableView>(320, 200);
    int renders = 0;
    table->onRowRender = [&](const RowRenderEvent&) { ++renders; };
    table->setRows(64, 50);
    table->scrollToY(300);
    const auto built = table->builtRows();
    // Keeps the group pointers themselves, so the check after appending shows that the same groups
    // are still in place, not new ones that look alike.
    std::vector<Group*> groups;
    for (int i : built) groups.push_back(table->rowGroup(i));
    const int rendered = renders;
    table->appendRows(9936, 50);
    EXPECT_EQ(table->numRows(), 10000);
    EXPECT_EQ(table->scrollOffset(), 300);
    EXPECT_EQ(table->builtRows(), built);
    for (std::size_t k = 0; k < built.size(); ++k) EXPECT_EQ(table->rowGroup(built[k]), groups[k]);
    EXPECT_EQ(renders, rendered);
    table->scrollToIndex(9999);
    EXPECT_EQ(table->builtRows().back(), 9999);

    // After rows inserted one by one, each with its own height.
    auto* inserted = stage.root().add<TableView>(320, 200);
    RowOptions heading;
    heading.height = 30;
    heading.isCategory = true;
    inserted->insertRow({});
    inserted->insertRow(heading);
    // Appended rows take the height given here and leave the earlier ones alone: a default 40, the
    // heading's 30, then two of 40 make 150.
    inserted->appendRows(2, 40);
    EXPECT_EQ(inserted->numRows(), 4);
    EXPECT_EQ(inserted->contentHeight(), 40 + 30 + 2 * 40);
    inserted->appendRows(0, 40);
    EXPECT_EQ(inserted->numRows(), 4);
}

// Rows given as a count: the table holds the heights only, builds the rows in view and in
// its margin, and hands the groups of rows that leave to the rows that come.
TEST_F(WidgetFixture, CountedRowsAreBuiltWithAMarginAndTheirGroupsRecycled) {
    auto* table = stage.root().add<TableView>(320, 200);
    table->setAnchor(0, 0);
    table->setPosition(0, 100);
    // Gathers each distinct group ever handed to the render callback; a reused group adds nothing,
    // so the set's size tells how many were made.
    std::set<Group*> groups;
    table->onRowRender = [&](const RowRenderEvent& e) {
        groups.insert(e.row);
        e.row->add<Text>("row " + std::to_string(e.index), "f", 17)->setPosition(20, e.height / 2);
    };
    table->onRowTouch = [&](const RowTouchEvent& e) {
        if (e.phase == RowPhase::Tap) log.push_back("tap:" + std::to_string(e.index));
    };
    RowOptions style;
    style.rowColorOver = colors::black;
    table->setRows(10000, 50, style);
    EXPECT_EQ(table->numRows(), 10000);
    EXPECT_EQ(table->contentHeight(), 500000);
    // 200 in view and the default margin of 100 below it.
    EXPECT_EQ(table->builtRows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Steps of 37 are shorter than a row, so none is skipped, and do not divide 50, so the view's
    // edges cut rows at changing places. The view and both margins span 400 units, which can touch
    // at most 9 rows at once, within the bound of 10 below.
    for (double y = 0; y <= table->maxScrollOffset(); y += 37) table->scrollToY(y);
    table->scrollToY(1000);
    // The margin now applies on both sides: content 900 to 1300 is rows 18 to 25.
    EXPECT_EQ(table->builtRows(), (std::vector<int>{18, 19, 20, 21, 22, 23, 24, 25}));
    // Scrolling through every row made no more row groups than are ever built at once.
    EXPECT_LE(groups.size(), 10u);
    auto* content = static_cast<Group*>(table->child(1));
    EXPECT_LE(content->numChildren(), 10);
    for (int i : table->builtRows()) {
        Group* row = table->rowGroup(i);
        // The text added by onRowRender is child 2, after two children that are there before it.
        // If reuse left the old text behind, there would be four children, and child 2 would show
        // another row's number.
        ASSERT_EQ(row->numChildren(), 3) << "a recycled row keeps nothing of its last row";
        EXPECT_EQ(static_cast<Text*>(row->child(2))->text(), "row " + std::to_string(i));
        // Rows in the margin are placed like the rest: row 18 is at 100 + 900 - 1000 = 0, above
        // the table's top edge at 100, and still counts as visible.
        EXPECT_NEAR(row->contentBounds().y, 100 + 50 * i - 1000, 1e-9);
        EXPECT_TRUE(row->visible());
    }
    drag(100, 125, 100, 125);  // content y 1025: row 20
    EXPECT_EQ(log, (Log{"tap:20"}));

    // A new count replaces the rows; inserting one after it appends to them.
    table->setRows(3, 40);
    EXPECT_EQ(table->builtRows(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(table->scrollOffset(), 0);
    RowOptions tall;
    tall.height = 90;
    // insertRow returns the new row's index, and the row keeps its own height among the counted
    // ones: 3 * 40 + 90 = 210. Deleting row 0 then takes off 40.
    EXPECT_EQ(table->insertRow(tall), 3);
    EXPECT_EQ(table->contentHeight(), 210);
    table->deleteRow(0);
    EXPECT_EQ(table->contentHeight(), 170);
    EXPECT_EQ(table->numRows(), 3);
}

TEST_F(WidgetFixture, ProgressBarClampsAndFillsItsShare) {
    auto* bar = stage.root().add<ProgressBar>(200, 10);
    bar->setPosition(160, 290);
    bar->setProgress(0.25);
    // Child 1 is the filled part: a quarter of 200 is 50.
    EXPECT_NEAR(bar->child(1)->contentBounds().width, 50, 1e-9);
    bar->setProgress(7);
    EXPECT_EQ(bar->progress(), 1);
    bar->setProgress(-1);
    EXPECT_EQ(bar->progress(), 0);
    // The bar's own bounds stay 200 x 10 around its centre even at progress 0, when nothing is
    // filled.
    EXPECT_EQ(bar->contentBounds(), (Rect{60, 285, 200, 10}));
}
