// The news page: the item at the tapped position, its picture from the picture cache, and
// what shows when the reply brings no such item.
#include <gtest/gtest.h>

#include <algorithm>

#include "app_fixture.h"
#include "class/arranger.h"
#include "class/pages/promotion_diary.h"
#include "engine/widget.h"
#include "lib/jvar.h"

namespace velora {
namespace {

using nlohmann::json;
using testing::AppFixture;

// The ids run from 11 while positions count from 1, so a lookup by id cannot pass for a lookup by
// position: position 2 is the item with id 12.
const json kNews = json::parse(R"([
  {"id":"11","url":"u","name":"ข่าวแรก","detail":"หนึ่ง"},
  {"id":"12","url":"u","name":"ข่าวที่สอง","detail":"บรรทัดหนึ่ง\nบรรทัดสอง\nบรรทัดสาม"},
  {"id":"13","url":"u","name":"ข่าวที่สาม","detail":"สาม"}
])");

class PromotionDiaryTest : public ::testing::Test {
protected:
    // Builds the page as a tap on the news list would find it. Both jvar fields are set on every
    // call, an empty optional included, because jvar outlives the page and would otherwise carry a
    // value from the previous case. They are set before create(), so the page finds them however
    // early it reads them.
    void open(std::optional<int> position, std::optional<std::string> file) {
        jvar.news_id = position;
        jvar.myName = file;
        arranger = std::make_unique<Arranger>(*rig.app);
        rig.stage.root().insert(arranger->create("promotion_diary"));
    }
    bool hasNode(const std::string& name) {
        bool found = false;
        rig.stage.forEachVisible([&](const eng::VisibleNode& v) { found |= v.node->name() == name; });
        return found;
    }
    // Gives nullptr when no visible node is named newsDetail. The cast is unchecked, so that name
    // must stay with a TextField.
    const eng::TextField* detail() {
        const eng::TextField* field = nullptr;
        rig.stage.forEachVisible([&](const eng::VisibleNode& v) {
            if (v.node->name() == "newsDetail") field = static_cast<const eng::TextField*>(v.node);
        });
        return field;
    }

    // Declared before arranger so that it is destroyed after it: the arranger is built on
    // *rig.app.
    AppFixture rig{AppFixture::kStarted};
    std::unique_ptr<Arranger> arranger;
};

TEST_F(PromotionDiaryTest, ShowsTheItemAtTheTappedPosition) {
    // The picture has to be in the cache before the reply builds the content, or newsPicture is
    // left out.
    rig.putPicture("12.png");
    open(2, "12.png");
    EXPECT_EQ(arranger->aui().title()->text(), "ข่าว");
    EXPECT_FALSE(hasNode("buttom_menu")) << "blank until the reply arrives";

    ASSERT_TRUE(rig.answerImageList("icon", kNews));
    auto texts = rig.visibleTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ข่าวที่สอง"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "ข่าวแรก"), texts.end());
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(detail()->text(), "บรรทัดหนึ่ง\nบรรทัดสอง\nบรรทัดสาม");
    EXPECT_FALSE(detail()->editable());
    EXPECT_TRUE(hasNode("newsPicture"));
    EXPECT_TRUE(hasNode("buttom_menu"));
    // The whole text box, 300 x 335, sits below the name and above the bottom menu.
    const eng::Rect box = detail()->contentBounds();
    EXPECT_DOUBLE_EQ(box.width, 300);
    EXPECT_DOUBLE_EQ(box.height, 335);
    EXPECT_GE(box.y, arranger->topOffset());
    EXPECT_LE(box.bottom(), 580 - 50);
}

TEST_F(PromotionDiaryTest, ALongTextScrollsWithTheFingerAndStopsAtItsLastLine) {
    json news = kNews;
    std::string lines;
    for (int i = 1; i <= 39; ++i) lines += "บรรทัดที่ " + std::to_string(i) + (i < 39 ? "\n" : "");
    news[1]["detail"] = lines;
    open(2, "12.png");
    ASSERT_TRUE(rig.answerImageList("icon", news));
    auto* box = const_cast<eng::TextField*>(detail());
    ASSERT_NE(box, nullptr);
    // Guards the checks below, which mean something only when the text is taller than its box.
    ASSERT_GT(box->maxScrollOffset(), 0);
    const eng::Rect r = box->contentBounds();
    // The finger moves up from 300 to 100 below the top of the box, and the text follows it one to
    // one: 200.
    rig.swipe(r.centerX(), r.y + 300, r.centerX(), r.y + 100);
    EXPECT_DOUBLE_EQ(box->scrollOffset(), 200);
    // Five more swipes of 280 ask for 1400 beyond the 200 already scrolled, so the offset has to
    // stop at its maximum.
    for (int i = 0; i < 5; ++i) rig.swipe(r.centerX(), r.y + 300, r.centerX(), r.y + 20);
    EXPECT_DOUBLE_EQ(box->scrollOffset(), box->maxScrollOffset());
    // Each swipe down covers 310, so two bring back up to 620. A much longer text would need more
    // of them to reach 0.
    rig.swipe(r.centerX(), r.y + 20, r.centerX(), r.y + 330);
    rig.swipe(r.centerX(), r.y + 20, r.centerX(), r.y + 330);
    EXPECT_DOUBLE_EQ(box->scrollOffset(), 0);
}

TEST_F(PromotionDiaryTest, NoItemAtThePositionLeavesOnlyTheBottomMenu) {
    struct Case {
        const char* what;
        std::optional<int> position;
        bool fail;
        json reply;
    };
    // Positions count from 1 and kNews has three items, so 4 is the first one past the end and 0
    // names none. The last three cases use position 1, which kNews could serve, so there only the
    // reply is the cause.
    const Case cases[] = {
        {"past the end", 4, false, kNews},
        {"position 0", 0, false, kNews},
        {"no position handed over", std::nullopt, false, kNews},
        {"fail record", 1, false, json{{"status", "fail"}}},
        {"network failure", 1, true, json()},
        {"element is no record", 1, false, json::array({"text"})},
    };
    for (const auto& c : cases) {
        open(c.position, "11.png");
        if (c.fail)
            ASSERT_TRUE(rig.failImageList("icon")) << c.what;
        else
            ASSERT_TRUE(rig.answerImageList("icon", c.reply)) << c.what;
        EXPECT_TRUE(hasNode("buttom_menu")) << c.what;
        EXPECT_EQ(detail(), nullptr) << c.what;
        // The stage is shared by the cases. A bottom menu left from this one would satisfy hasNode
        // in the next.
        arranger->destroyAll();
        rig.advance(1);
    }
}

TEST_F(PromotionDiaryTest, AMissingPictureIsLeftOutAndTheTextStillShows) {
    open(1, "11.png");  // not in the picture cache
    ASSERT_TRUE(rig.answerImageList("icon", kNews));
    EXPECT_FALSE(hasNode("newsPicture"));
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(detail()->text(), "หนึ่ง");

    // A hostile file name handed over is never shown.
    arranger->destroyAll();
    open(1, "../../data.db");
    ASSERT_TRUE(rig.answerImageList("icon", kNews));
    EXPECT_FALSE(hasNode("newsPicture"));
}

TEST_F(PromotionDiaryTest, ALateReplyAfterLeavingDoesNothing) {
    open(1, "11.png");
    const auto* request = rig.http.findByField("module", "icon", true);
    ASSERT_NE(request, nullptr);
    // Kept so that this very request can be answered once its page is gone.
    const eng::RequestId newsCall = request->id;
    arranger->gotoPage("dashboard");
    eng::Group* dashboard = arranger->currentPageGroup();
    // Counted when the dashboard already stands, so a difference after the reply could come only
    // from the news page adding to it.
    const int before = dashboard->numChildren();
    ASSERT_TRUE(rig.http.answerJson(newsCall, kNews));
    rig.advance(0);
    EXPECT_EQ(detail(), nullptr);
    EXPECT_EQ(dashboard->numChildren(), before);
}

}  // namespace
}  // namespace velora
