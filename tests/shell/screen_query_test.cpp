// Finding what a tester names on a small stage, and the dump of what is visible.
#include "shell/screen_query.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/fake_http.h"
#include "engine/files.h"
#include "engine/loop.h"
#include "engine/webview.h"

namespace {

// Places texts, an image and two fields on a small stage, some in plain sight and some hidden in
// different ways, then looks them up through the shell's query functions and its screen dump. The
// constructor runs afresh for each test, so a test may change a node without upsetting the next.
// Positions are centres, while the boxes in the answers start at the top left. The last test has
// its own stage with a web view, whose links can be found though they are not nodes.
class ScreenQueryTest : public ::testing::Test {
protected:
    ScreenQueryTest() {
        auto& root = stage.root();
        auto* login = root.add<eng::Text>("Login", "ThaiSansNeue-Regular", 20);
        login->setPosition(100, 100);
        login->setSize(80, 20);
        auto* loginHelp = root.add<eng::Text>("Login help", "ThaiSansNeue-Regular", 20);
        loginHelp->setPosition(100, 300);
        loginHelp->setSize(80, 20);
        hidden = root.add<eng::Text>("Hidden", "ThaiSansNeue-Regular", 20);
        hidden->setPosition(50, 50);
        hidden->setSize(40, 20);
        hidden->setVisible(false);
        auto* faded = root.add<eng::Group>();
        // Only the parent's zero alpha is there to hide the text inside it.
        faded->setAlpha(0);
        faded->add<eng::Text>("Faded", "ThaiSansNeue-Regular", 20)->setSize(40, 20);
        auto* offscreen = root.add<eng::Text>("Away", "ThaiSansNeue-Regular", 20);
        offscreen->setPosition(-500, 100);
        offscreen->setSize(40, 20);
        auto* clip = root.add<eng::Container>(100, 40);
        clip->setPosition(160, 500);
        auto* inside = clip->add<eng::Text>("Clipped", "ThaiSansNeue-Regular", 20);
        // Counted from the container's centre (160, 500): the text spans x 10 to 310 and y 490 to
        // 530, the container only 110 to 210 and 480 to 520.
        inside->setPosition(0, 10);
        inside->setSize(300, 40);
        auto* icon = root.add<eng::Image>("assets/menu.png", eng::BaseDir::Resource, 30, 30);
        icon->setPosition(20, 20);
        user = root.add<eng::TextField>(200, 30);
        user->setPosition(160, 200);
        user->setPlaceholder("Username");
        password = root.add<eng::TextField>(200, 30);
        password->setPosition(160, 240);
        password->setPlaceholder("Password");
        password->setSecure(true);
        password->setText("s3cret");
        // A dialog text on top of "Login": the topmost of two exact matches wins.
        auto* top = stage.overlay().add<eng::Text>("Login", "ThaiSansNeue-Regular", 20);
        top->setPosition(160, 400);
        top->setSize(60, 20);
    }

    eng::Stage stage;
    eng::Text* hidden = nullptr;
    eng::TextField* user = nullptr;
    eng::TextField* password = nullptr;
};

TEST_F(ScreenQueryTest, FindsTheTopmostExactMatchThenAContainingOne) {
    auto exact = shell::findText(stage, "Login");
    ASSERT_TRUE(exact);
    // The overlay's text wins over the equal one in the root at (100, 100).
    EXPECT_EQ(exact->center(), (eng::Point{160, 400}));
    auto partial = shell::findText(stage, "help");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->center(), (eng::Point{100, 300}));
    auto field = shell::findText(stage, "Username");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->node, user);
}

TEST_F(ScreenQueryTest, SkipsWhatCannotBeSeen) {
    // One cause each: the node's own flag, its parent's alpha, its position, a secure field, and
    // no such text at all.
    for (const char* text : {"Hidden", "Faded", "Away", "s3cret", "nothing"})
        EXPECT_FALSE(shell::showsText(stage, text)) << text;
    hidden->setVisible(true);
    EXPECT_TRUE(shell::showsText(stage, "Hidden"));

    // Only the part inside its clipping container counts: the centre moves with it.
    auto clipped = shell::findText(stage, "Clipped");
    ASSERT_TRUE(clipped);
    // The overlap of text and container: x 110 to 210, y 490 to 520.
    EXPECT_EQ(clipped->bounds, (eng::Rect{110, 490, 100, 30}));
}

TEST_F(ScreenQueryTest, FindsImagesByFileEndingAndFieldsByPlaceholderOrText) {
    auto icon = shell::findImage(stage, "menu.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->center(), (eng::Point{20, 20}));
    EXPECT_FALSE(shell::findImage(stage, "menu.jpg"));

    EXPECT_EQ(shell::findField(stage, "Password")->node, password);
    EXPECT_FALSE(shell::findField(stage, "Login")) << "a plain text is not a field";
    user->setText("somchai");
    EXPECT_EQ(shell::findField(stage, "somchai")->node, user);
}

TEST_F(ScreenQueryTest, DumpListsVisibleObjectsWithBoxesAndHidesSecrets) {
    auto dump = shell::dumpScreen(stage);
    std::vector<std::string> texts;
    for (const auto& t : dump["texts"]) texts.push_back(t["text"]);
    // The root's texts come in the order they were added and the overlay's last.
    EXPECT_EQ(texts, (std::vector<std::string>{"Login", "Login help", "Clipped", "Login"}));
    // 100 - 80 / 2 gives x 60, and 100 - 20 / 2 gives y 90.
    EXPECT_EQ(dump["texts"][0],
              (nlohmann::ordered_json{{"text", "Login"}, {"x", 60}, {"y", 90}, {"w", 80}, {"h", 20}}));
    ASSERT_EQ(dump["images"].size(), 1u);
    EXPECT_EQ(dump["images"][0]["file"], "assets/menu.png");
    ASSERT_EQ(dump["fields"].size(), 2u);
    EXPECT_EQ(dump["fields"][1]["placeholder"], "Password");
    EXPECT_EQ(dump["fields"][1]["secure"], true);
    // One bullet for each of the six characters typed.
    EXPECT_EQ(dump["fields"][1]["text"], "••••••");
    // Searches the whole serialised dump, so the password may not turn up under another key
    // either.
    EXPECT_EQ(dump.dump().find("s3cret"), std::string::npos);
}

}  // namespace

TEST(ScreenQueryWebView, AWebViewsTextAndLinksOnScreenAreFoundAndDumped) {
    eng::ManualClock clock;
    eng::Loop loop(clock);
    const auto folder =
        std::filesystem::temp_directory_path() / ("velora-query-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        // This inner block ends the files, client and stage before their folder is deleted. The
        // stage is declared last, so its view goes before the client and files it was given.
        eng::Files files(folder);
        eng::FakeHttpClient http(loop, &files);
        eng::Stage stage;
        auto* view = stage.root().add<eng::WebView>(loop, http, files, 320, 200);
        view->setPosition(160, 200);  // 100 to 300
        std::string page = "<body style=\"margin:0\"><p style=\"margin:0\"><a href=\"/cart\">ตะกร้า</a></p>";
        // Forty paragraphs push the second link far below the 200 high view, while the first stays
        // at its top edge.
        for (int i = 0; i < 40; ++i) page += "<p>แถว</p>";
        page += "<a href=\"/far\">ท้ายหน้า</a></body>";
        view->request("http://store/shop");
        loop.advance(0);
        http.answer(http.findByUrl("/shop", true)->id, page);

        const auto link = shell::findText(stage, "ตะกร้า");
        ASSERT_TRUE(link);
        // The match names the view as its node but carries the link's own box, less than 40 high
        // instead of 200.
        EXPECT_EQ(link->node, view);
        EXPECT_NEAR(link->bounds.y, 100, 1);
        EXPECT_LT(link->bounds.height, 40);
        EXPECT_FALSE(shell::findText(stage, "ท้ายหน้า")) << "a link scrolled out of sight cannot be tapped";
        EXPECT_TRUE(shell::showsText(stage, "ท้ายหน้า")) << "but the page holds its text";

        const auto dump = shell::dumpScreen(stage);
        // The view's text comes first, with the height of the whole view, then the link in sight;
        // the far link gets no entry.
        ASSERT_EQ(dump["texts"].size(), 2u);
        EXPECT_NE(dump["texts"][0]["text"].get<std::string>().find("แถว"), std::string::npos);
        EXPECT_EQ(dump["texts"][0]["h"], 200);
        EXPECT_EQ(dump["texts"][1]["text"], "ตะกร้า");
    }
    std::filesystem::remove_all(folder);
}
