// The display tree: boxes after transforms, revisions, dirty areas, removal teardown and
// the visible walk.
#include "engine/display.h"
#include "engine/loop.h"
#include "engine/stage.h"

#include <gtest/gtest.h>

#include "core_services.h"

using namespace eng;

namespace {
// The tolerance absorbs rounding: turning a box goes through sine and cosine, which need not give
// whole numbers even for 90 degrees.
void expectRect(const Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

// True only when a single area contains the whole of r. Two areas that cover it only between them
// do not count, while an area larger than r does, so the tests do not depend on how tightly the
// stage draws its areas.
bool covers(const std::vector<Rect>& areas, const Rect& r) {
    for (const auto& a : areas)
        if (a.x <= r.x && a.y <= r.y && a.right() >= r.right() && a.bottom() >= r.bottom()) return true;
    return false;
}
}  // namespace

TEST(Display, ContentBoundsFollowAnchorScaleRotationAndParents) {
    Stage stage;
    auto* group = stage.root().add<Group>();
    group->setPosition(100, 50);
    auto* rect = group->add<Rectangle>(40, 20);
    // The group's origin is (100, 50), and half of 40 by 20 is taken off each way: 100 - 20 = 80,
    // 50 - 10 = 40.
    expectRect(rect->contentBounds(), 80, 40, 40, 20);  // centred by default

    rect->setAnchor(0, 0);
    rect->setPosition(10, 10);
    expectRect(rect->contentBounds(), 110, 60, 40, 20);

    // A parent's scale stretches the child's offset as well as its size: 100 + 10 * 2 = 120 and 50
    // + 10 * 0.5 = 55, with 40 by 20 becoming 80 by 10.
    group->setScale(2, 0.5);
    expectRect(rect->contentBounds(), 120, 55, 80, 10);

    group->setScale(1, 1);
    rect->setRotation(90);  // about its anchor (top-left): the box swings to the left
    // The anchor stays at (110, 60). The 40 long side now runs down from it and the 20 side runs
    // left, so x spans 90 to 110 and y spans 60 to 100.
    expectRect(rect->contentBounds(), 90, 60, 20, 40);

    // A group's box is the union of its children.
    auto* other = group->add<Rectangle>(10, 10);
    other->setPosition(0, 0);
    // The second box spans 95 to 105 by 45 to 55 around the group's origin. Joined with the turned
    // one, that gives x 90 to 110 and y 45 to 100.
    expectRect(group->contentBounds(), 90, 45, 20, 55);
}

TEST(Display, RevisionsTrackLookButNotPosition) {
    Stage stage;
    auto* layer = stage.root().add<Group>();
    auto* text = layer->add<Text>("hello", "ThaiSansNeue-Regular", 20);
    const auto rev = text->revision();
    const auto layerTree = layer->treeRevision();

    text->setPosition(5, 5);
    EXPECT_EQ(text->revision(), rev);
    EXPECT_NE(layer->treeRevision(), layerTree) << "a child moving changes the layer's content";

    // Read again because the child's move above has already changed the tree revision.
    const auto layerTree2 = layer->treeRevision();
    layer->setPosition(30, 0);
    EXPECT_EQ(layer->treeRevision(), layerTree2) << "moving the layer itself keeps its cache";

    text->setText("hello");
    EXPECT_EQ(text->revision(), rev) << "setting the same value is no change";
    text->setColor(Color::hex(0xff0000));
    EXPECT_NE(text->revision(), rev);
}

TEST(Display, ChangesDirtyOldAndNewBoxesAndIdleStageHasNone) {
    Stage stage;
    auto* rect = stage.root().add<Rectangle>(20, 20);
    rect->setAnchor(0, 0);
    rect->setPosition(10, 10);
    // Empties what adding and placing the rectangle marked, so the areas checked below come from
    // the later moves alone.
    stage.takeDirty();
    EXPECT_FALSE(stage.anyDirty());

    rect->setX(200);
    rect->setX(250);  // several changes in one frame: the box before the first one counts
    EXPECT_TRUE(stage.anyDirty());
    auto areas = stage.takeDirty();
    EXPECT_TRUE(covers(areas, {10, 10, 20, 20}));
    EXPECT_TRUE(covers(areas, {250, 10, 20, 20}));
    EXPECT_FALSE(stage.anyDirty());
    EXPECT_TRUE(stage.takeDirty().empty());

    // Off the canvas: nothing to draw.
    rect->setX(1000);
    // The new box lies past the right edge, so only the box it left needs drawing, and no area may
    // reach beyond the canvas.
    areas = stage.takeDirty();
    EXPECT_TRUE(covers(areas, {250, 10, 20, 20}));
    for (const auto& a : areas) EXPECT_LE(a.right(), stage.canvasWidth());
}

TEST(Display, RemovingASubtreeEndsGuardsDropsFocusAndFreesAfterThePass) {
    ManualClock clock;
    Loop loop(clock);
    Stage stage(&loop);
    auto* page = stage.root().add<Group>();
    auto* button = page->add<Rectangle>(50, 50);
    button->setPosition(100, 100);
    stage.setFocus(button, 3);
    const Guard guard = button->guard();
    // Clears the marks left by building the page, so the area checked after the removal can only
    // come from the removal.
    stage.takeDirty();

    int late = 0;
    // One callback waits on a timer and one is queued for the next pass. Both carry the button's
    // guard, which must stop them once the page is removed.
    loop.after(
        10, [&] { ++late; }, guard);
    loop.post([&] { ++late; }, guard);
    page->removeSelf();
    EXPECT_FALSE(guard.alive());
    EXPECT_EQ(stage.focus(3), nullptr);
    EXPECT_EQ(stage.root().numChildren(), 0);
    // The button is 50 by 50 centred on (100, 100), so its box starts at 75. Removing the parent
    // must mark the child's box too.
    EXPECT_TRUE(covers(stage.takeDirty(), {75, 75, 50, 50}));
    EXPECT_TRUE(button->removed()) << "the memory lives until the pass ends";
    // Goes past the timer's 10, so both callbacks would have counted by now if the dead guard had
    // not held them back. The button pointer is not read after this.
    loop.advance(20);
    EXPECT_EQ(late, 0);
}

TEST(Display, MovingANodeBetweenGroupsKeepsItAlive) {
    Stage stage;
    auto* a = stage.root().add<Group>();
    auto* b = stage.root().add<Group>();
    auto* leaf = a->add<Circle>(5);
    // Taken before the move: a move done as a removal and a new insertion would end it.
    const Guard guard = leaf->guard();
    b->moveTo(leaf);
    EXPECT_TRUE(guard.alive());
    EXPECT_EQ(leaf->parent(), b);
    EXPECT_EQ(a->numChildren(), 0);
    b->moveTo(b);  // into itself: refused
    EXPECT_EQ(b->parent(), &stage.root());
}

TEST(Display, ImagesTakeTheirNaturalSizeFromTheHooksOrTheRenderer) {
    Stage stage;
    test::FakeMeasurer measurer;
    measurer.pictures = {{"logo.png", Size{100, 80}}};
    measurer.installOn(stage);
    auto& logo = *stage.root().add<Image>("logo.png", BaseDir::Resource);
    EXPECT_EQ(logo.state(), Image::State::Loaded);
    EXPECT_EQ(logo.width(), 100);
    auto& missing = *stage.root().add<Image>("none.png", BaseDir::Temporary);
    EXPECT_EQ(missing.state(), Image::State::Failed);
    EXPECT_EQ(missing.width(), 0);
    // With the hooks gone nothing can probe a picture, so the next one stays Unknown until its
    // size is reported through reportLoaded.
    stage.setDisplayHooks({});

    auto& later = *stage.root().add<Image>("late.png", BaseDir::Documents);
    EXPECT_EQ(later.state(), Image::State::Unknown);
    later.reportLoaded({64, 32});
    EXPECT_EQ(later.height(), 32);
    later.setSize(10, 10);
    later.reportLoaded({64, 32});
    EXPECT_EQ(later.width(), 10) << "a given size wins over the natural one";
}

TEST(Display, TextBoxAndSecureFieldText) {
    Text line("abcd", "ThaiSansNeue-Regular", 20);
    EXPECT_GT(line.width(), 0);
    line.setBox(150, 35);
    EXPECT_EQ(line.width(), 150);
    EXPECT_EQ(line.height(), 35);

    TextField pin(100, 30);
    pin.setSecure(true);
    // Three characters but five bytes in UTF-8, as the Thai letter takes three: the mask shows one
    // bullet per character, not per byte.
    pin.setText("ก12");
    EXPECT_EQ(pin.displayText(), "\u2022\u2022\u2022");
}

TEST(Display, VisibleWalkSkipsHiddenClippedAndOffCanvasNodes) {
    Stage stage;
    auto* shown = stage.root().add<Text>("shown", "f", 20);
    shown->setPosition(100, 100);
    auto* hidden = stage.root().add<Text>("hidden", "f", 20);
    hidden->setPosition(100, 200);
    hidden->setVisible(false);
    auto* faded = stage.root().add<Group>();
    faded->setAlpha(0);
    faded->add<Text>("faded", "f", 20)->setPosition(100, 300);
    auto* offscreen = stage.root().add<Text>("offscreen", "f", 20);
    offscreen->setPosition(-400, 100);
    auto* clip = stage.root().add<Container>(50, 50);
    clip->setPosition(160, 400);
    // The offset of 200 is inside the container, far outside its 50 by 50 box, so the text is
    // clipped away whole.
    clip->add<Text>("clipped", "f", 20)->setPosition(200, 0);
    auto* half = stage.root().add<Group>();
    half->setAlpha(0.5);
    auto* alert = stage.overlay().add<Text>("alert", "f", 20);
    alert->setPosition(160, 290);
    (void)half->add<Text>("half", "f", 20);

    std::vector<std::string> texts;
    double halfAlpha = 0;
    bool alertInOverlay = false;
    stage.forEachVisible([&](const VisibleNode& v) {
        // The walk can hand over nodes of other kinds, so the kind is checked before the cast to
        // Text.
        if (v.node->kind() != NodeKind::Text) return;
        const auto& t = static_cast<const Text&>(*v.node);
        texts.push_back(t.text());
        // The text's own alpha was never set. The 0.5 comes from its group, so the walk reports
        // the alpha inherited down the tree.
        if (t.text() == "half") halfAlpha = v.alpha;
        if (t.text() == "alert") alertInOverlay = v.inOverlay;
    });
    // The alert was added before "half" yet comes last: the overlay is walked after the root,
    // whatever the order of insertion.
    EXPECT_EQ(texts, (std::vector<std::string>{"shown", "half", "alert"}));
    EXPECT_DOUBLE_EQ(halfAlpha, 0.5);
    EXPECT_TRUE(alertInOverlay);
}
