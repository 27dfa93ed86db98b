// The shopping pages: the shop's first address with the logged-in member's id, the shop
// buttons and the basket, the web view's events on the console and as the "Error!" alert,
// and the coupon page with its back bar.
#include <gtest/gtest.h>

#include "engine/webview.h"
#include "lib/lib_language.h"
#include "page_rig.h"

namespace velora::testing {
namespace {

// Drives the shop, coupon and login pages against a fake HTTP client and checks which address the
// web view asks for. The page tests repeat one cycle: open a page or touch a button, let
// answerLatestPage find the pending request, answer it with HTML and return its address, then
// compare that with store() plus the expected path. A request left unanswered would be found again
// by the next call. The last test runs a whole app through a logout and a second login, using the
// free functions below instead of this class.
class ShopPages : public PageTest {
protected:
    std::string store(const std::string& path) const { return fx.app->config().store_url + path; }
    eng::WebView* view() const { return dynamic_cast<eng::WebView*>(named("webview")); }
    // The address of the page the web view asked for last, answered with `html`.
    std::string answerLatestPage(const std::string& html) {
        fx.advance(0);
        // The loop has no break, so the last pending page request wins; downloads are passed over
        // because they are not the page the web view asked for.
        const eng::FakeRequest* latest = nullptr;
        for (const auto* r : fx.http.pendingRequests())
            if (!r->isDownload) latest = r;
        // This text matches no expected address, so a button that asks for nothing fails the
        // caller's comparison.
        if (!latest) return "(nothing asked)";
        // The address is copied out before answering, because the request belongs to the fake
        // client, whose state the answer changes.
        const std::string url = latest->request.url;
        fx.http.answer(latest->id, html);
        fx.advance(0);
        return url;
    }
};

// The uid belongs to the opening request alone. The buttons send just pg, and the exact comparison
// in the loop would catch a member id that leaked into a later address.
TEST_F(ShopPages, OnlyTheFirstShopRequestCarriesTheMemberAndBasketAndCartAskTheSamePage) {
    myapp.MemberInfo.id = "6100001";
    go("shop");
    EXPECT_EQ(answerLatestPage("<p>หน้าร้าน</p>"), store("/velora/shop/index.php?uid=6100001&act=eco"));

    const std::pair<const char*, const char*> buttons[] = {
        {"shop:home", "home"}, {"shop:preorder", "preorder"}, {"shop:cart", "cart"},
        {"shop:tag", "tag"},   {"shop:history", "history"},   {"shop:basket", "cart"},
    };
    for (const auto& [button, pg] : buttons) {
        ASSERT_TRUE(touchDownOn(button)) << button;  // acts as the touch begins
        // The answer carries the pg value as its text. Neighbouring rows have different values, so
        // finding it in the view below shows that this reply is on display and not the one before
        // it.
        EXPECT_EQ(answerLatestPage("<p>" + std::string(pg) + "</p>"),
                  store(std::string("/velora/shop/order/index.php?pg=") + pg))
            << button;
        EXPECT_NE(view()->text().find(pg), std::string::npos) << button;
    }
    EXPECT_EQ(page(), "shop");
    for (const char* caption : {"ร้านค้า", "จองสินค้า", "ตะกร้า", "ติดตามสินค้า", "ประวัติ"})
        EXPECT_TRUE(fx.showsText(caption)) << caption;
    EXPECT_FALSE(named("buttom_menu")) << "the member leaves through the side menu";
}

TEST_F(ShopPages, ACaptionAnswersATouchAsItsPictureDoes) {
    go("shop");
    answerLatestPage("<p>หน้าร้าน</p>");
    const std::pair<const char*, const char*> captions[] = {{"ร้านค้า", "home"},
                                                            {"จองสินค้า", "preorder"},
                                                            {"ตะกร้า", "cart"},
                                                            {"ติดตามสินค้า", "tag"},
                                                            {"ประวัติ", "history"}};
    for (const auto& [caption, pg] : captions) {
        ASSERT_TRUE(fx.tap(caption)) << caption;
        EXPECT_EQ(answerLatestPage("<p>" + std::string(pg) + "</p>"),
                  store(std::string("/velora/shop/order/index.php?pg=") + pg))
            << caption;
    }
}

TEST_F(ShopPages, TheMemberIdIsEncodedIntoTheAddress) {
    // The id holds characters that mean something in an address: unencoded, "&act=x" would add a
    // second act parameter and "#" would turn the rest into a fragment. The space must become %20,
    // "&" %26, "=" %3D and "#" %23.
    myapp.MemberInfo.id = "61 0&act=x#";
    go("shop");
    EXPECT_EQ(answerLatestPage("<p>ร้าน</p>"),
              store("/velora/shop/index.php?uid=61%200%26act%3Dx%23&act=eco"));
}

TEST_F(ShopPages, EventsGoToTheConsoleAndAFailedLoadAlertsButKeepsThePageAndItsButtons) {
    go("shop");
    const std::string first = answerLatestPage("<p>สินค้าของร้าน</p>");
    EXPECT_TRUE(fx.console.contains("You are visiting: " + first));
    EXPECT_TRUE(fx.console.contains("The event.type is other"));
    EXPECT_TRUE(fx.console.contains("The event.type is loaded"));

    struct Failure {
        const char* what;
        std::function<void(const eng::FakeRequest&)> fail;
        const char* message;
    };
    // One request gets no answer and its message is passed on as it came; the other is answered
    // with status 500, and the alert names the status, not the body "oops".
    const Failure failures[] = {
        {"no connection",
         [&](const eng::FakeRequest& r) { fx.http.fail(r.id, "Could not connect to server"); },
         "Could not connect to server"},
        {"server error", [&](const eng::FakeRequest& r) { fx.http.answer(r.id, "oops", 500); },
         "HTTP error 500"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        ASSERT_TRUE(touchDownOn("shop:cart"));
        fx.advance(0);
        const eng::FakeRequest* cart = fx.http.findByUrl("pg=cart", true);
        ASSERT_NE(cart, nullptr);
        f.fail(*cart);
        fx.advance(0);
        ASSERT_TRUE(fx.alert());
        EXPECT_EQ(alertTitle(), "Error!");
        EXPECT_EQ(alertMessage(), f.message);
        EXPECT_EQ(fx.alert()->buttons, std::vector<std::string>{"OK"});
        ASSERT_TRUE(fx.pressAlert("OK"));
        EXPECT_EQ(page(), "shop");
        // This is the text of the first answer. It must survive both rounds, so a failed load may
        // not clear or replace the page.
        EXPECT_NE(view()->text().find("สินค้าของร้าน"), std::string::npos) << "the page shown stays";
    }
    // The buttons still work after the failures.
    ASSERT_TRUE(touchDownOn("shop:history"));
    EXPECT_EQ(answerLatestPage("<p>ประวัติ</p>"), store("/velora/shop/order/index.php?pg=history"));
    EXPECT_FALSE(fx.alert());
}

TEST_F(ShopPages, TheCouponPageOpensFromBothMenusAndItsBackBarAlwaysLeadsToTheHub) {
    // By the "ร้านค้า" tile of the vouchers hub and of the merchant menu alike.
    for (const std::string from : {"a_vouchers", "a_market"}) {
        SCOPED_TRACE(from);
        go(from);
        ASSERT_TRUE(touchDownOn("tile:market"));
        fx.advance(300);
        ASSERT_EQ(page(), "market");
        EXPECT_EQ(answerLatestPage("<p>คูปองร้านค้า</p>"), store("/velora/coupon"));
        EXPECT_NE(view()->text().find("คูปองร้านค้า"), std::string::npos);
        ASSERT_TRUE(fx.tap("ย้อนกลับ"));
        fx.advance(300);
        EXPECT_EQ(page(), "a_vouchers");
    }
}

// The first shop address of each visit, from the requests made so far ("" when none).
std::string lastShopAddress(const AppFixture& f) {
    // Later matches overwrite earlier ones. If the second visit in the test below asked for
    // nothing, the first member's address with uid=6100001 would come back and the last check
    // would fail.
    std::string last;
    for (const auto& r : f.http.requests())
        if (r.request.url.find("/velora/shop/index.php") != std::string::npos) last = r.request.url;
    return last;
}

// Taps the centre of the last visible image of that name. With none visible it returns false, so
// the caller's ASSERT_TRUE stops the test there.
bool tapImage(AppFixture& f, const std::string& name) {
    const auto images = f.visibleImages(name);
    if (images.empty()) return false;
    const eng::Rect box = images.back()->contentBounds();
    f.tapAt(box.centerX(), box.centerY());
    return true;
}

// One app instance serves both members, so an id held over from the first would show up here: the
// first visit carries 6100001 and the second must carry 6100002.
TEST(ShopMember, AfterALogoutTheNextMembersShopOpensWithTheNewId) {
    AppFixture f;
    f.launchWithSession("6100001", "สมชาย ใจดี");
    ASSERT_EQ(f.scene(), "view.home");
    ASSERT_TRUE(tapImage(f, "assets/J_cart_module.png"));  // the bottom menu's online shop
    f.advance(300);
    EXPECT_EQ(lastShopAddress(f), f.app->config().store_url + "/velora/shop/index.php?uid=6100001&act=eco");

    ASSERT_TRUE(tapImage(f, "assets/menu.png"));
    f.advance(300);
    ASSERT_TRUE(f.tap(dict("sc_logout")));
    ASSERT_TRUE(f.pressAlert(dict("yes")));
    f.advance(1000 + 400);
    ASSERT_EQ(f.scene(), "sclogin");
    f.advance(1500);
    const eng::FakeRequest* intro =
        f.http.findByField("module", "intro", true);  // the login scene's pictures
    ASSERT_NE(intro, nullptr);
    f.http.answerJson(intro->id, {{"status", "fail"}});
    f.advance(0);
    ASSERT_TRUE(f.typeInto("ชื่อผู้ใช้", "suda"));
    ASSERT_TRUE(f.typeInto("รหัสผ่าน", "velora456"));
    f.native.setKeyboardFocus(nullptr);
    f.advance(300);
    ASSERT_TRUE(f.tap("เข้าสู่ระบบ"));
    ASSERT_TRUE(
        f.reply("login", {{"status", "success"},
                          {"memberinfo", {{"id", "6100002"}, {"name", "สุดา"}, {"CusType", "Member"}}}}));
    f.advance(1000);
    ASSERT_EQ(f.scene(), "view.home");

    // This time by the side menu.
    ASSERT_TRUE(tapImage(f, "assets/menu.png"));
    f.advance(300);
    ASSERT_TRUE(f.tap(dict("A_SU_Shopping")));
    f.advance(300);
    EXPECT_EQ(lastShopAddress(f), f.app->config().store_url + "/velora/shop/index.php?uid=6100002&act=eco");
}

}  // namespace
}  // namespace velora::testing
