// Display hooks belong to a stage: each stage measures with its own, a tree built for a
// stage measures with that stage's before it is inserted, and a tree of no stage (or of a
// stage that has gone) by estimate.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "core_services.h"
#include "engine/display.h"
#include "engine/stage.h"

using namespace eng;

namespace {
constexpr const char* kFont = "ThaiSansNeue-Regular";
// The tree's own estimates for "abcd" at 10: half an em a character, 1.2 em a line.
constexpr double kEstimatedWidth = 20;
constexpr double kEstimatedLine = 12;

test::FakeMeasurer measurer(double emPerChar, double emPerLine) {
    test::FakeMeasurer m;
    m.emPerChar = emPerChar;
    m.emPerLine = emPerLine;
    m.pictures = {{"logo.png", Size{100, 80}}};
    return m;
}
}  // namespace

TEST(DisplayHooks, TwoStagesMeasureTheSameTextWithTheirOwnHooks) {
    Stage narrow, wide;
    measurer(1, 2).installOn(narrow);
    measurer(2, 3).installOn(wide);
    struct Case {
        const char* what;
        Group& parent;
        double width, line;
    };
    Group detached;
    const Case cases[] = {{"narrow stage", narrow.root(), 40, 20},
                          {"wide stage", wide.root(), 80, 30},
                          {"no stage", detached, kEstimatedWidth, kEstimatedLine}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* text = c.parent.add<Text>("abcd", kFont, 10);
        EXPECT_DOUBLE_EQ(text->width(), c.width);
        EXPECT_DOUBLE_EQ(text->lineHeight(), c.line);
        text->fitLines(100, 2);
        EXPECT_DOUBLE_EQ(text->boxHeight(), 2 * c.line);
    }
    auto* narrowField = narrow.root().add<TextField>(200, 40, true);
    auto* wideField = wide.root().add<TextField>(200, 40, true);
    for (auto* field : {narrowField, wideField}) field->setText("one\ntwo");
    EXPECT_DOUBLE_EQ(narrowField->textHeight(), 2 * 2 * narrowField->fontSize());
    EXPECT_DOUBLE_EQ(wideField->textHeight(), 2 * 3 * wideField->fontSize());
}

TEST(DisplayHooks, AGroupMadeForAStageMeasuresWithItsHooksBeforeItIsInserted) {
    Stage stage, other;
    measurer(1, 2).installOn(stage);
    measurer(2, 3).installOn(other);
    std::unique_ptr<Group> page = stage.makeGroup();
    auto* row = page->add<Group>();
    auto* label = row->add<Text>("abcd", kFont, 10);
    auto* logo = row->add<Image>("logo.png", BaseDir::Resource);
    EXPECT_EQ(label->stage(), nullptr) << "not on the screen yet";
    EXPECT_EQ(label->displayStage(), &stage);
    EXPECT_DOUBLE_EQ(label->width(), 40);
    EXPECT_DOUBLE_EQ(label->lineHeight(), 20);
    EXPECT_EQ(logo->state(), Image::State::Loaded);
    EXPECT_DOUBLE_EQ(logo->width(), 100);

    // Once in a tree, the tree's stage measures, even one the group was not made for; the
    // size measured before is not kept though the text itself has not changed.
    Group* shown = static_cast<Group*>(other.root().insert(std::move(page)));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(label->displayStage(), &other);
    EXPECT_DOUBLE_EQ(label->width(), 80);

    // New hooks on the stage measure anew as well.
    measurer(3, 4).installOn(other);
    EXPECT_DOUBLE_EQ(label->width(), 120);
    other.setDisplayHooks({});
    EXPECT_DOUBLE_EQ(label->width(), kEstimatedWidth);
}

TEST(DisplayHooks, APictureWaitsForHooksAndATreeOutlivingItsStageMeasuresByEstimate) {
    // A picture asked for before any hooks are at hand is probed once they are.
    Stage stage;
    auto plain = std::make_unique<Group>();
    auto* early = plain->add<Image>("logo.png", BaseDir::Resource);
    auto* text = plain->add<Text>("abcd", kFont, 10);
    EXPECT_EQ(early->state(), Image::State::Unknown);
    EXPECT_DOUBLE_EQ(text->width(), kEstimatedWidth);
    measurer(1, 2).installOn(stage);
    stage.root().insert(std::move(plain));
    EXPECT_DOUBLE_EQ(early->width(), 100);
    EXPECT_DOUBLE_EQ(text->width(), 40);

    std::unique_ptr<Group> orphan;
    {
        Stage gone;
        measurer(1, 2).installOn(gone);
        orphan = gone.makeGroup();
    }
    auto* late = orphan->add<Text>("abcd", kFont, 10);
    auto* picture = orphan->add<Image>("logo.png", BaseDir::Resource);
    EXPECT_EQ(late->displayStage(), nullptr);
    EXPECT_DOUBLE_EQ(late->width(), kEstimatedWidth);
    EXPECT_EQ(picture->state(), Image::State::Unknown);
}
