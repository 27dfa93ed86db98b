// The web view shows real pages: fetched over HTTP, laid out with their style sheet and
// pictures, Thai text wrapped at word boundaries, links followed in the same view, and
// failed loads reported while the shown page stays.
#include "engine/webview.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "../engine/support/picture_bombs.h"
#include "../platform/support/loopback.h"
#include "engine/console.h"
#include "engine/curl_http.h"
#include "engine/fake_http.h"
#include "engine/files.h"
#include "engine/loop.h"

using namespace eng;
using testing_support::runUntil;

namespace {

const char* const kThai = "ห้างสรรพสินค้าเวโลราขอขอบคุณสมาชิกทุกท่านที่ใช้บริการสะสมแสตมป์และคูปองส่วนลดพิเศษประจำเดือนนี้";

// A solid blue square of 40 x 40, so 1600 blue pixels when drawn at its own size; the tests ask
// for more than 1000 of them, which leaves room for blended edges.
std::string bluePng() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string bytes;
    // Cairo hands over the encoded file piece by piece, and each piece is appended to the string
    // passed as the closure.
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            // The length is given explicitly because PNG data holds zero bytes, at which a plain C
            // string would end.
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(s);
    return bytes;
}

struct Pixels {
    int red = 0, blue = 0, dark = 0;
};

// Draws the view's Custom callback into a plain surface and counts colours.
Pixels paint(const WebView& view) {
    // The surface has the view's own size, so a count can be compared with width times height.
    const int w = static_cast<int>(view.width()), h = static_cast<int>(view.height());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    view.draw()(cr, w, h);
    cairo_destroy(cr);
    // Cairo may still hold back drawing; the flush makes the memory read below complete.
    cairo_surface_flush(s);
    Pixels p;
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The row is found in bytes through the stride, which may be longer than four bytes
            // times the width, and only then indexed as 32-bit pixels. RGB24 keeps red in bits 16
            // to 23, green in 8 to 15 and blue in 0 to 7.
            const std::uint32_t px =
                reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x];
            const int r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
            // Each test adds 0 or 1. A pixel of ff0000 gives r 255, g 0, b 0 and counts as red; it
            // is not dark, since that needs all three channels below 90. White and blended edge
            // pixels mostly fall in none of the three counts.
            p.red += r > 200 && g < 60 && b < 60;
            p.blue += b > 200 && r < 60 && g < 60;
            p.dark += r < 90 && g < 90 && b < 90;
        }
    cairo_surface_destroy(s);
    return p;
}

// Taps the middle of the link's box. The box is measured from the view's top left corner while
// localToCanvas measures from the anchor, so the anchor's offset is taken off first: with an
// anchor of 0.5 in a view 320 wide, a box centred at x 40 becomes 40 - 160 = -120. Began and Ended
// fall on the same point, which makes it a tap and not a drag.
void tapLink(WebView& view, const WebViewLink& link) {
    const Point canvas =
        view.localToCanvas({link.box.x + link.box.width / 2 - view.anchorX() * view.width(),
                            link.box.y + link.box.height / 2 - view.anchorY() * view.height()});
    TouchEvent e;
    e.x = e.xStart = canvas.x;
    e.y = e.yStart = canvas.y;
    e.phase = TouchPhase::Began;
    view.dispatchTouch(e);
    e.phase = TouchPhase::Ended;
    view.dispatchTouch(e);
}

// Both the address and the type must match exactly. The order of events is not looked at, so
// callers clear the list where an older event could match.
bool has(const std::vector<WebViewEvent>& events, const std::string& url, const std::string& type) {
    for (const auto& e : events)
        if (e.url == url && e.type == type) return true;
    return false;
}

}  // namespace

TEST(WebView, ShowsAPageWithItsStyleAndPictureFollowsALinkAndReportsAMissingPage) {
    testing_support::LoopbackServer server;
    server.http().Get("/shop/index.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string("<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>"
                                    "<h1>ร้านค้า</h1><p><a href=\"next.html?pg=cart\">ตะกร้า</a></p>"
                                    "<img src=\"/img/dot.png\" width=\"40\" height=\"40\"><p>") +
                            kThai + "</p></body></html>",
                        "text/html; charset=utf-8");
    });
    server.http().Get("/shop/style.css", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("body { background-color: #ff0000; } h1 { border: 2px solid #000; }", "text/css");
    });
    const std::string png = bluePng();
    server.http().Get("/img/dot.png", [&png](const httplib::Request&, httplib::Response& res) {
        res.set_content(png, "image/png");
    });
    server.http().Get("/shop/next.html", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("<p>หน้าที่สอง " + req.get_param_value("pg") + "</p>", "text/html");
    });
    // All routes are registered before the server starts, so no request can arrive ahead of its
    // handler.
    server.start();

    // The order of these declarations matters: each object refers to earlier ones, and they are
    // destroyed in reverse. The root goes first and takes the view with it while the client, the
    // loop and the files still exist.
    testing_support::TempFolder data;
    Files files(data.path());
    SteadyClock clock;
    Loop loop(clock);
    CurlHttpClient http(loop, files);
    WebViewFactory factory(loop, http, files);
    Group root;
    WebView* view = factory.create(root, 160, 240, 320, 400);
    std::vector<WebViewEvent> events;
    view->setListener([&](const WebViewEvent& e) { events.push_back(e); });

    const std::string first = server.url("/shop/index.html");
    view->request(first);
    // The "loaded" event alone is not enough: the blue count below needs the picture, so the wait
    // goes on until no transfer is running.
    ASSERT_TRUE(runUntil(loop, [&] { return has(events, first, "loaded") && http.active() == 0; }));
    // The event's type tells how a load came about: "other" for one asked for by request(), "link"
    // for a tapped link, "redirect" for a hop the server sent.
    EXPECT_TRUE(has(events, first, "other"));
    EXPECT_EQ(view->url(), first);
    EXPECT_NE(view->text().find("ร้านค้า"), std::string::npos);
    const Pixels look = paint(*view);
    EXPECT_GT(look.red, 1000) << "the page's style sheet colours the body";
    EXPECT_GT(look.blue, 1000) << "the picture is drawn";
    EXPECT_GT(look.dark, 100) << "text and border are drawn";

    const auto links = view->links();
    ASSERT_EQ(links.size(), 1u);
    const std::string second = server.url("/shop/next.html?pg=cart");
    // The page wrote a bare next.html?pg=cart; the link already carries the full address, resolved
    // against the folder /shop/ of the shown page.
    EXPECT_EQ(links[0].href, second);
    tapLink(*view, links[0]);
    ASSERT_TRUE(runUntil(loop, [&] { return has(events, second, "loaded"); }));
    EXPECT_TRUE(has(events, second, "link"));
    EXPECT_NE(view->text().find("หน้าที่สอง cart"), std::string::npos);

    const std::string missing = server.url("/shop/gone.html");
    // Nothing listens on this port, so the connection itself fails and there is no HTTP status to
    // report.
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing_support::closedPort()) + "/";
    // A reply with an error status reports that status, here 404; a load that never got a reply
    // reports -1. Both go through the same checks, because the view must keep its page either way.
    for (const auto& [url, code] : {std::pair{missing, 404}, std::pair{refused, -1}}) {
        SCOPED_TRACE(url);
        events.clear();
        view->request(url);
        // The load may first report its start, so the wait is for a last event that carries an
        // error code, not just for some event.
        ASSERT_TRUE(runUntil(
            loop, [&] { return !events.empty() && events.back().errorCode; }, 3000))
            << events.size() << " " << (events.empty() ? "" : events.back().url + " " + events.back().type);
        EXPECT_EQ(events.back().errorCode, code);
        EXPECT_FALSE(events.back().errorMessage.empty());
        // The address and the text are both checked: a failed load must replace neither of them.
        EXPECT_EQ(view->url(), second) << "the shown page stays";
        EXPECT_NE(view->text().find("หน้าที่สอง"), std::string::npos);
    }
}

// Two hosts on loopback: the shop at "localhost", a second site at 127.0.0.2. A shop page
// that redirects there, and the page there that sets its own cookie, must not plant that
// cookie in the shop's jar, nor hand the shop's cookie to the other site.
TEST(WebView, RedirectsAreFollowedHopByHopWithEachCookieFiledUnderTheHostThatSetIt) {
    // Cookies are filed by host and not by port, so two servers on one address would count as one
    // site. That is why the second gets a loopback address of its own, and why the shop is always
    // addressed as "localhost".
    testing_support::LoopbackServer shop, other;
    // The handlers write the map while the servers answer and the test reads it from its own
    // thread, so both note() and seen() take the lock.
    std::mutex seenLock;
    std::map<std::string, std::string> cookieSeen;  // path -> the Cookie header it came with
    auto note = [&](const httplib::Request& req) {
        std::lock_guard lock(seenLock);
        cookieSeen[req.path] = req.get_header_value("Cookie");
    };
    // A path never requested gives "(not asked)", while a request without cookies gives an empty
    // string. An expected "" below therefore also proves that the request did arrive.
    auto seen = [&](const std::string& path) {
        std::lock_guard lock(seenLock);
        auto found = cookieSeen.find(path);
        return found == cookieSeen.end() ? std::string("(not asked)") : found->second;
    };
    int loops = 0;
    const std::string png = bluePng();
    shop.http().Get("/start", [&](const httplib::Request& req, httplib::Response& res) {
        note(req);
        // The cookie on the redirect reply itself belongs to the shop.
        res.set_header("Set-Cookie", "shop=1; Path=/");
        res.set_redirect(other.url("/landing/page.html"), 302);
    });
    shop.http().Get("/check", [&](const httplib::Request& req, httplib::Response& res) {
        note(req);
        res.set_content("<p>shop again</p>", "text/html");
    });
    shop.http().Get("/relative", [&](const httplib::Request& req, httplib::Response& res) {
        note(req);
        // The Location has no leading slash and no host: from /relative it must become
        // /check?from=relative on the shop.
        res.set_redirect("check?from=relative", 303);
    });
    shop.http().Get("/loop", [&](const httplib::Request& req, httplib::Response& res) {
        note(req);
        ++loops;
        res.set_redirect("/loop", 307);
    });
    shop.http().Get("/img/moved.png", [&](const httplib::Request& req, httplib::Response& res) {
        note(req);
        res.set_redirect(other.url("/img/dot.png"), 302);
    });
    other.http().Get("/landing/page.html", [&](const httplib::Request& req, httplib::Response& res) {
        note(req);
        res.set_header("Set-Cookie", "evil=1; Path=/");
        res.set_content("<p>ที่อื่น</p><a href=\"next.html\">ต่อไป</a><img src=\"" +
                            shop.url("/img/moved.png", "localhost") + "\" width=\"40\" height=\"40\">",
                        "text/html");
    });
    other.http().Get("/landing/next.html", [&](const httplib::Request& req, httplib::Response& res) {
        note(req);
        res.set_content("<p>next</p>", "text/html");
    });
    other.http().Get("/img/dot.png", [&](const httplib::Request& req, httplib::Response& res) {
        note(req);
        res.set_content(png, "image/png");
    });
    shop.start("127.0.0.1");
    other.start("127.0.0.2");

    testing_support::TempFolder data;
    Files files(data.path());
    SteadyClock clock;
    Loop loop(clock);
    CurlHttpClient http(loop, files);
    Group root;
    auto* view = root.add<WebView>(loop, http, files, 320, 400);
    std::vector<WebViewEvent> events;
    view->setListener([&](const WebViewEvent& e) { events.push_back(e); });
    // Clearing first makes events.back() belong to this load. The result is true for a failed load
    // as well, since an error code also ends the wait; it says that the load and its pictures are
    // over, not that the page came.
    auto loadOf = [&](const std::string& url) {
        events.clear();
        view->request(url);
        return runUntil(loop, [&] {
            return !events.empty() && (events.back().type == "loaded" || events.back().errorCode) &&
                   http.active() == 0;
        });
    };

    const std::string start = shop.url("/start", "localhost");
    const std::string landing = other.url("/landing/page.html");
    ASSERT_TRUE(loadOf(start));
    // At least three events: the start at the shop, the hop to the other site, and the page loaded
    // there.
    ASSERT_GE(events.size(), 3u);
    EXPECT_TRUE(has(events, start, "other"));
    EXPECT_TRUE(has(events, landing, "redirect"));
    EXPECT_EQ(events.back().url, landing);
    EXPECT_EQ(events.back().type, "loaded");
    // If the view kept the address first asked for, the page's relative link would resolve on the
    // shop and not on the other site.
    EXPECT_EQ(view->url(), landing) << "the page is shown at the address it came from";
    EXPECT_EQ(seen("/landing/page.html"), "") << "the shop's cookie stays with the shop";
    ASSERT_EQ(view->links().size(), 1u);
    EXPECT_EQ(view->links()[0].href, other.url("/landing/next.html")) << "links resolve on the final host";
    // The page's picture on the shop redirects to the other site: the shop's cookie goes to
    // the shop only.
    EXPECT_EQ(seen("/img/moved.png"), "shop=1");
    // The same picture request, one hop later: the Cookie header is chosen anew for each hop's
    // host and not carried along.
    EXPECT_EQ(seen("/img/dot.png"), "");

    // The comparison is exact, so a stray evil=1 beside the shop's own cookie would fail it.
    ASSERT_TRUE(loadOf(shop.url("/check", "localhost")));
    EXPECT_EQ(seen("/check"), "shop=1") << "the other site's cookie is not planted in the shop's";
    ASSERT_TRUE(loadOf(other.url("/landing/next.html")));
    EXPECT_EQ(seen("/landing/next.html"), "evil=1") << "the other site gets back its own cookie only";

    // A relative Location resolves against the hop that gave it.
    ASSERT_TRUE(loadOf(shop.url("/relative", "localhost")));
    EXPECT_EQ(view->url(), shop.url("/check?from=relative", "localhost"));

    // A redirect loop ends with an error after the bound; the page shown stays.
    ASSERT_TRUE(loadOf(shop.url("/loop", "localhost")));
    // loadOf() is also true for an error, so the code is checked before it is read through the
    // optional.
    ASSERT_TRUE(events.back().errorCode);
    EXPECT_EQ(*events.back().errorCode, -1);
    EXPECT_NE(events.back().errorMessage.find("redirects"), std::string::npos) << events.back().errorMessage;
    // The first request is not a redirect, so the server sees one request more than the number of
    // hops followed; the last reply's redirect is refused without being asked for.
    EXPECT_EQ(loops, WebView::kMaxRedirects + 1);
    EXPECT_EQ(view->url(), shop.url("/check?from=relative", "localhost"));
}

namespace {
// Web views on a fake client and a clock set by hand, so replies come exactly when a test gives
// them. The member order is needed: the loop refers to the clock, the client to the loop and the
// files. The root stands last so that its views are destroyed before everything they refer to.
struct FakeWebTest : ::testing::Test {
    // Loads `html` as the page at `url` through the fake client.
    void load(WebView& view, const std::string& url, const std::string& html) {
        // A request does not reach the client until the loop has run, so a pass without any time
        // going by comes before the lookup.
        view.request(url);
        loop.advance(0);
        const FakeRequest* req = http.findByUrl(url, true);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // its own checks and the old page.
        ASSERT_NE(req, nullptr);
        // The reply is worked through inside answer(): callers look at the page, its links or its
        // events straight after load(), with no further pass.
        http.answer(req->id, html);
    }
    ManualClock clock;
    Loop loop{clock};
    testing_support::TempFolder data;
    Files files{data.path()};
    FakeHttpClient http{loop, &files};
    Group root;
};
}  // namespace

TEST_F(FakeWebTest, ThaiTextWithoutSpacesWrapsAtWordBoundaries) {
    // The same text goes into both views. At 3000 wide it fits on one line; at 120 it must break
    // several times although it holds no spaces, which works only if word boundaries are found in
    // the Thai text itself.
    auto* narrow = root.add<WebView>(loop, http, files, 120, 300);
    auto* wide = root.add<WebView>(loop, http, files, 3000, 300);
    const std::string page =
        std::string("<body style=\"margin:0\"><p style=\"margin:0\">") + kThai + "</p></body>";
    load(*narrow, "http://store/a.html", page);
    load(*wide, "http://store/b.html", page);
    // Without this check two pages of height zero would pass the comparison below.
    ASSERT_GT(wide->contentHeight(), 0);
    EXPECT_GE(narrow->contentHeight(), 4 * wide->contentHeight())
        << "one line when wide, many lines when narrow";
}

TEST_F(FakeWebTest, DraggingScrollsWithinThePageAndRelativeLinksResolve) {
    auto* view = root.add<WebView>(loop, http, files, 320, 200);
    view->setPosition(160, 100);
    std::string page =
        "<body><a href=\"../x/./y.html\">a</a> <a href=\"sub/\">s</a> <a href=\"/top\">b</a> <a "
        "href=\"//cdn.example/z\">c</a>"
        " <a href=\"?pg=2\">d</a>";
    // Sixty paragraphs make the page much taller than the view's 200, so that there is something
    // to scroll.
    for (int i = 0; i < 60; ++i) page += "<p>แถว " + std::to_string(i) + "</p>";
    load(*view, "http://store/shop/list.php?pg=1", page + "</body>");

    std::vector<std::string> hrefs;
    // With the page at /shop/list.php?pg=1, "../x/./y.html" climbs out of /shop/ to /x/y.html,
    // "sub/" stays within the folder, and "/top" starts at the host's root. "//cdn.example/z"
    // keeps only the scheme, and "?pg=2" replaces just the query. The list must also keep the
    // order of the page.
    for (const auto& link : view->links()) hrefs.push_back(link.href);
    EXPECT_EQ(hrefs,
              (std::vector<std::string>{"http://store/x/y.html", "http://store/shop/sub/", "http://store/top",
                                        "http://cdn.example/z", "http://store/shop/list.php?pg=2"}));

    // One finger going straight up or down in a single move. The page follows the finger, so the
    // scroll grows by fromY - toY.
    auto drag = [&](double fromY, double toY) {
        TouchEvent e;
        e.x = e.xStart = 100;
        e.y = e.yStart = fromY;
        e.phase = TouchPhase::Began;
        view->dispatchTouch(e);
        e.y = toY;
        e.phase = TouchPhase::Moved;
        view->dispatchTouch(e);
        e.phase = TouchPhase::Ended;
        view->dispatchTouch(e);
    };
    // The finger goes up by 150 - 50 = 100, so the page scrolls from 0 to 100.
    drag(150, 50);
    EXPECT_DOUBLE_EQ(view->scrollY(), 100);
    // Back down by 120 - 50 = 70: the scroll goes from 100 to 30, which shows that each drag
    // starts from where the last one ended.
    drag(50, 120);
    EXPECT_DOUBLE_EQ(view->scrollY(), 30);
    // Far past the end, the scroll stops where the last 200 of the page fill the view; the drag
    // after it stops at 0 in the same way.
    drag(190, -100000);
    EXPECT_DOUBLE_EQ(view->scrollY(), view->contentHeight() - 200);
    drag(10, 100000);
    EXPECT_DOUBLE_EQ(view->scrollY(), 0);
    // A load started by mistake would reach the client only in a pass, so the loop runs once
    // before the requests are counted.
    loop.advance(0);
    EXPECT_EQ(http.pendingRequests().size(), 0u) << "a drag is not a tap on a link";
}

TEST_F(FakeWebTest, ARemovedViewIgnoresItsLateReply) {
    auto* view = root.add<WebView>(loop, http, files, 320, 200);
    int heard = 0;
    view->setListener([&](const WebViewEvent&) { ++heard; });
    view->request("http://store/slow.html");
    loop.advance(0);
    // The start of the load is the one event so far; the count must stay at this value after the
    // late reply.
    ASSERT_EQ(heard, 1);
    // The id is taken while the request is still known to the client, because the view's removal
    // may end it.
    const RequestId id = http.findByUrl("slow.html")->id;
    view->removeSelf();
    // This pass lets the loop finish with the removed view, so the reply comes when nothing is
    // left to receive it. A callback that still pointed at the view would use it after its end.
    loop.advance(0);
    http.answer(id, "<p>late</p>");
    EXPECT_EQ(heard, 1);
}

TEST_F(FakeWebTest, ABrokenPictureStaysEmptyAndThePageStays) {
    auto* view = root.add<WebView>(loop, http, files, 320, 200);
    load(*view, "http://store/p.html",
         "<body><p>ก่อนรูป</p><img src=\"bad.jpg\" width=\"40\" height=\"40\"><img "
         "src=\"bad.png\"><p>หลังรูป</p></body>");
    // The pictures are asked for once the page has been read, and their requests go out in this
    // pass.
    loop.advance(0);
    const FakeRequest* jpeg = http.findByUrl("bad.jpg", true);
    const FakeRequest* png = http.findByUrl("bad.png", true);
    ASSERT_NE(jpeg, nullptr);
    ASSERT_NE(png, nullptr);
    // Both bodies open like a file of their kind and go on with plain text, so the download
    // succeeds and it is the decoding that fails.
    EXPECT_TRUE(http.answerDownload(jpeg->id, std::string("\xff\xd8\xff\xdb\x7f\xffnot a table")));
    EXPECT_TRUE(http.answerDownload(png->id, std::string("\x89PNG\r\n\x1a\nthen nothing")));
    EXPECT_EQ(view->url(), "http://store/p.html");
    EXPECT_NE(view->text().find("หลังรูป"), std::string::npos);
    // No pixels are counted here: the check is that drawing completes for a page with two pictures
    // that have no image, one with a given size and one without.
    const int w = static_cast<int>(view->width()), h = static_cast<int>(view->height());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    view->draw()(cr, w, h);  // draws without the pictures
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

TEST_F(FakeWebTest, APageNestedPastAnyRealOneIsRefusedAndTheShownPageStays) {
    auto* view = root.add<WebView>(loop, http, files, 320, 200);
    std::vector<WebViewEvent> events;
    view->setListener([&](const WebViewEvent& e) { events.push_back(e); });
    // This good page is what must still be shown after each refusal.
    load(*view, "http://store/ok.html", "<body><p>หน้าเดิม</p></body>");

    auto repeat = [](const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += piece;
        return out;
    };
    // Each would cost the parser minutes or the stack; none may hide its depth from the scan.
    const std::vector<std::pair<const char*, std::string>> hostile = {
        {"plain", repeat("<div>", 100'000)},
        {"slash ignored outside svg", repeat("<DIV/>", 100'000)},
        {"end tags inside script text", repeat("<div><script>\"</div>\"</script>", 50'000)},
        {"end tags inside attribute values", repeat("<span title=\"</span>\">", 50'000)},
    };
    // Each page really nests: HTML ignores the slash in <DIV/>, so it opens a level like <div>.
    // Text inside a script or a quoted attribute value holds no tags, so the </div> and </span>
    // written there close nothing. Each repeat thus leaves one element open, and a scan that
    // believed those end tags would count a depth near zero.
    for (const auto& [what, page] : hostile) {
        SCOPED_TRACE(what);
        events.clear();
        load(*view, std::string("http://store/") + what, "<body>" + page + "x</body>");
        // The list was cleared before the load, so an old event cannot stand in for the missing
        // error.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().errorCode, -1);
        EXPECT_EQ(events.back().errorMessage, "page nested deeper than 512 levels");
        EXPECT_EQ(view->url(), "http://store/ok.html");
    }

    // Long flat pages are fine, unclosed paragraphs and list items, pictures and svg too.
    const std::string flat = "<!DOCTYPE html><body>" + repeat("<p>ย่อหน้า", 2'000) + "<ul>" +
                             repeat("<li>a<br><img src=x.png>", 2'000) + "</ul><svg>" +
                             repeat("<path d=\"M0 0\"/>", 2'000) + "</svg><!-- <div><div> -->" +
                             repeat("<div><b>1 < 2</b></div>", 2'000) + "<p>ท้ายหน้า</body>";
    // Nothing in this page piles up: a new <p> or <li> closes the one before it, <br> and <img>
    // have no content, and inside svg the slash does close <path/>. The divs in the comment are
    // not elements, and the bare "<" in "1 < 2" opens no tag. A scan that took any of these for a
    // new level would refuse the page.
    events.clear();
    load(*view, "http://store/flat.html", flat);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, "loaded");
    EXPECT_NE(view->text().find("ท้ายหน้า"), std::string::npos);
}

namespace {
std::string repeat(const std::string& piece, int times) {
    std::string out;
    // The size is known beforehand and the pages are large: 1,040,000 times the 8 characters of
    // "<i>x</i>" is 8,320,000 bytes, which are better not copied over and over as the string
    // grows.
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}
}  // namespace

// Pages within the size bound whose layout would hold gigabytes: each is refused before it
// is laid out, with a message for the "Error!" alert, and the shown page stays.
TEST_F(FakeWebTest, APageThatWouldCostTooMuchIsRefusedAndTheShownPageStays) {
    auto* view = root.add<WebView>(loop, http, files, 320, 200);
    std::vector<WebViewEvent> events;
    view->setListener([&](const WebViewEvent& e) { events.push_back(e); });
    load(*view, "http://store/ok.html", "<body><p>หน้าเดิม</p></body>");
    std::string pictures;
    // Every picture has its own address, so none can be left out as a repeat of another.
    for (int i = 0; i < 100'000; ++i) pictures += "<img src=p" + std::to_string(i) + ".png>";
    const struct {
        const char* name;
        std::string page;
        const char* message;
    } costly[] = {
        {"1,040,000 flat elements", repeat("<i>x</i>", 1'040'000), "page of more than 30000 elements"},
        {"100,000 pictures", pictures, "page of more than 30000 elements"},
        {"a million words", repeat("ab ", 1'000'000), "page of more than 200000 boxes of text"},
        {"Thai words without spaces", repeat(kThai, 12'000), "page of more than 200000 boxes of text"},
    };
    // The first two pages break the bound on elements and the last two the one on boxes of text,
    // and the expected message tells which bound was met. The 100,000 pictures are elements too,
    // so that page is refused as a whole, long before any limit on pictures matters.
    for (const auto& c : costly) {
        SCOPED_TRACE(c.name);
        events.clear();
        load(*view, std::string("http://store/") + c.name, "<body>" + c.page + "</body>");
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().errorCode, -1);
        EXPECT_EQ(events.back().errorMessage, c.message);
        EXPECT_EQ(view->url(), "http://store/ok.html");
        EXPECT_NE(view->text().find("หน้าเดิม"), std::string::npos);
    }
    // The pages loaded after the one with pictures ran the loop, so its requests would have gone
    // out by now if the page had been accepted.
    EXPECT_TRUE(http.pendingRequests().empty()) << "no picture of a refused page is fetched";

    // Just within the bounds: a long product list, a long text.
    const struct {
        const char* name;
        std::string page;
    } fine[] = {
        {"29,000 elements", repeat("<div><b>สินค้า</b></div>", 14'500)},
        {"40,000 words", repeat("ab ", 40'000)},
    };
    // 14,500 repeats of a div with a b inside are 29,000 elements, which leaves room below 30,000
    // for the page's own few. The 40,000 words stay below 200,000 boxes even if each space took a
    // box as well.
    for (const auto& c : fine) {
        SCOPED_TRACE(c.name);
        events.clear();
        load(*view, std::string("http://store/") + c.name, "<body>" + c.page + "ท้ายหน้า</body>");
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().type, "loaded");
        // The words at the very end prove that the page was taken whole and not cut off at a
        // bound.
        EXPECT_NE(view->text().find("ท้ายหน้า"), std::string::npos);
    }
}

// A page's pictures are read only when their header is within the picture limit: a bomb
// stays empty and the console names the limit; the page and its other pictures show.
TEST_F(FakeWebTest, PictureBombsStayEmptyAndTheConsoleNamesTheLimit) {
    // The capture is set up before the first load, so that it holds every message the pictures
    // cause.
    console::Capture console;
    auto* view = root.add<WebView>(loop, http, files, 320, 400);
    const auto bombs = picture_bombs::bombs();
    std::string page = "<body style=\"margin:0\"><img src=\"ok.png\" width=\"40\" height=\"40\">";
    // The index in the file name ties each request back to its entry: b0.png gets the bytes of
    // bombs[0], and the console must give that entry's reason.
    for (std::size_t i = 0; i < bombs.size(); ++i) page += "<img src=\"b" + std::to_string(i) + ".png\">";
    load(*view, "http://store/p.html", page + "<p>หลังรูป</p></body>");
    loop.advance(0);
    for (std::size_t i = 0; i < bombs.size(); ++i) {
        SCOPED_TRACE(bombs[i].name);
        const std::string url = "http://store/b" + std::to_string(i) + ".png";
        const FakeRequest* req = http.findByUrl(url, true);
        ASSERT_NE(req, nullptr);
        // The download itself succeeds; the picture is turned down only when its content is looked
        // at.
        ASSERT_TRUE(http.answerDownload(req->id, bombs[i].bytes));
        EXPECT_TRUE(console.contains("WebView: picture " + url + " not shown: " + bombs[i].reason));
    }
    // The good picture is answered last, after all the refusals, so it also shows that none of
    // them stops the pictures still to come.
    const FakeRequest* ok = http.findByUrl("ok.png", true);
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(http.answerDownload(ok->id, bluePng()));
    EXPECT_GT(paint(*view).blue, 1000);
    EXPECT_NE(view->text().find("หลังรูป"), std::string::npos);

    // The bound is the view's setting: under a lower one the 40 x 40 picture stays empty.
    auto* strict = root.add<WebView>(loop, http, files, 320, 400);
    // The limit counts pixels: 40 x 40 is 1600, over 1000, so the picture the first view has just
    // shown is refused here.
    const PictureLimits small{1000};
    strict->setPictureLimits(&small);
    load(*strict, "http://store/q.html", "<body><img src=\"ok2.png\"></body>");
    loop.advance(0);
    const FakeRequest* ok2 = http.findByUrl("ok2.png", true);
    ASSERT_NE(ok2, nullptr);
    ASSERT_TRUE(http.answerDownload(ok2->id, bluePng()));
    // Exactly zero: the picture is left out altogether, not cut or scaled down to fit the limit.
    EXPECT_EQ(paint(*strict).blue, 0);
    EXPECT_TRUE(console.contains("PNG of 40x40 pixels is over the picture limit of 1000 pixels"));
}

// However many pictures a page names, the view fetches at most the page's bound of them.
TEST_F(FakeWebTest, AViewFetchesAtMostItsBoundOfPictures) {
    console::Capture console;
    auto* view = root.add<WebView>(loop, http, files, 320, 400);
    std::string page = "<body>";
    for (int i = 0; i < 1'200; ++i) page += "<img src=\"p" + std::to_string(i) + ".png\">";
    load(*view, "http://store/many.html", page + "</body>");
    loop.advance(0);
    // The page itself is already answered, so only pictures are pending: 1000 of the 1200, while
    // the other 200 are never requested.
    EXPECT_EQ(http.pendingRequests().size(), 1'000u);
    EXPECT_TRUE(console.contains("not shown: more than 1000 pictures"));

    // The next page counts its own: the last page's pictures still coming are let go.
    load(*view, "http://store/next.html", "<body><img src=\"n1.png\"><img src=\"n2.png\"></body>");
    loop.advance(0);
    // Two means both that the old requests were dropped and that the count began again. Had they
    // been kept there would be more than a thousand, and with the old count carried over the new
    // page would get no pictures.
    EXPECT_EQ(http.pendingRequests().size(), 2u);
    EXPECT_TRUE(http.findByUrl("n2.png", true));
}

namespace {
// What the view sends as its Cookie header when it next loads `url` ("" for none).
std::string cookieSentFor(FakeWebTest& t, WebView& view, const std::string& url) {
    // The header is read from a real load, which moves the view to that page. The reply sets no
    // cookies, so calling this again and again leaves the view's store as it was.
    view.request(url);
    t.loop.advance(0);
    const FakeRequest* req = t.http.findByUrl(url, true);
    // A load that never went out must not look like one sent without cookies, which gives "".
    if (!req) return "(not requested)";
    const std::string sent = findHeader(req->request.headers, "Cookie").value_or("");
    t.http.answer(req->id, "<p>ok</p>");
    return sent;
}
}  // namespace

TEST_F(FakeWebTest, AViewSendsBackTheCookiesItsPagesSetWhereTheyApply) {
    auto* view = root.add<WebView>(loop, http, files, 320, 200);
    view->request("http://store.example:8642/velora/shop/index.php?uid=6100001");
    loop.advance(0);
    // Of these eight, three are kept: velora_uid, folder and site. The others are dropped on
    // arrival: a domain the page does not belong to, one that covers too much, Secure on a plain
    // http page, a date in the past, and an empty name. The site cookie's leading dot and capitals
    // make no difference, so it holds for store.example and the hosts below it.
    http.answer(http.findByUrl("uid=6100001", true)->id, "<p>ร้าน</p>", 200,
                {{"Set-Cookie", "velora_uid=6100001; Path=/velora/shop"},
                 {"set-cookie", "folder=1"},  // no path: the folder of the page, /velora/shop
                 {"Set-Cookie", "away=1; Domain=other.example"},
                 {"Set-Cookie", "tld=1; Domain=.example"},  // every site under "example"
                 {"Set-Cookie", "tls=1; Secure"},
                 {"Set-Cookie", "old=1; Expires=Thu, 01 Jan 1970 00:00:01 GMT"},
                 {"Set-Cookie", "=nameless"},
                 {"Set-Cookie", "site=1; Domain=.STORE.example; Path=/"}});

    const struct {
        const char* url;
        const char* sent;
    } cases[] = {
        {"http://store.example:8642/velora/shop/order/index.php?pg=cart",
         "velora_uid=6100001; folder=1; site=1"},
        {"http://store.example/velora/shop", "velora_uid=6100001; folder=1; site=1"},  // any port
        {"http://store.example:8642/velora/shopping/", "site=1"},  // not under /velora/shop
        {"http://store.example:8642/velora/coupon", "site=1"},
        {"http://img.store.example/x.png", "site=1"},  // the domain cookie reaches sub-sites
        {"http://other.example/velora/shop/order/index.php", ""},
        {"https://store.example/velora/shop/", "velora_uid=6100001; folder=1; site=1"},
    };
    // The comparison covers the order too: cookies are sent in the order they were set. A path
    // matches only up to a whole segment, so /velora/shop covers itself and /velora/shop/order but
    // not /velora/shopping. That tls is missing even from the https address shows that it was
    // never stored, not just held back.
    for (const auto& c : cases) EXPECT_EQ(cookieSentFor(*this, *view, c.url), c.sent) << c.url;

    // A site changes and takes back its cookies; another view never sees them.
    view->request("http://store.example/velora/shop/index.php?uid=6100002");
    loop.advance(0);
    // The same name, domain and path make it the same cookie: velora_uid changes its value and
    // keeps its place ahead of folder. Max-Age=0 removes site, which works because the domain and
    // path are those it was set with, the leading dot aside.
    http.answer(http.findByUrl("uid=6100002", true)->id, "<p>ร้าน</p>", 200,
                {{"Set-Cookie", "velora_uid=6100002; Path=/velora/shop"},
                 {"Set-Cookie", "site=; Max-Age=0; Domain=store.example; Path=/"}});
    EXPECT_EQ(cookieSentFor(*this, *view, "http://store.example/velora/shop/order/index.php"),
              "velora_uid=6100002; folder=1");
    // Both views share one client, so the empty header shows that cookies belong to the view and
    // not to the client.
    auto* other = root.add<WebView>(loop, http, files, 320, 200);
    EXPECT_EQ(cookieSentFor(*this, *other, "http://store.example/velora/shop/order/index.php"), "");
}

TEST_F(FakeWebTest, ACookieFloodKeepsTheNewestWithinBounds) {
    auto* view = root.add<WebView>(loop, http, files, 320, 200);
    HttpHeaders flood;
    for (int i = 0; i < 500; ++i)
        flood.emplace_back("Set-Cookie", "c" + std::to_string(i) + "=" + std::to_string(i));
    // This one comes last and is therefore the newest, so keeping the newest alone would not drop
    // it; that it is missing below shows a bound on a cookie's size.
    flood.emplace_back("Set-Cookie", "huge=" + std::string(10'000, 'x'));
    view->request("http://store/a.html");
    loop.advance(0);
    http.answer(http.findByUrl("a.html", true)->id, "<p>a</p>", 200, flood);
    const std::string sent = cookieSentFor(*this, *view, "http://store/b.html");
    EXPECT_NE(sent.find("c499=499"), std::string::npos);
    EXPECT_EQ(sent.find("c0=0;"), std::string::npos);
    EXPECT_EQ(sent.find("huge"), std::string::npos);
    // An entry such as "c499=499; " takes 10 characters, so fewer than 1000 means that about 100
    // of the 500 cookies survive at most.
    EXPECT_LT(sent.size(), 1000u);
}

TEST_F(FakeWebTest, BelowAShortPageTheViewShowsThePagesBackgroundAndItsTextIsTheBodys) {
    auto* view = root.add<WebView>(loop, http, files, 100, 400);
    load(*view, "http://store/short.html",
         "<html><head><title>ชื่อหน้า</title></head><body style=\"background:#ff0000;margin:0\">"
         "<p style=\"margin:0\">สั้น</p></body></html>");
    // The page covers less than 100 of the view's 400 in height, so at most a quarter of the view
    // is page.
    ASSERT_LT(view->contentHeight(), 100);
    // Nine tenths of 100 x 400 is 36,000 pixels, far more than the page itself can cover; the
    // space below it must be red too. The last tenth leaves room for the text.
    EXPECT_GT(paint(*view).red, 100 * 400 * 9 / 10);
    EXPECT_NE(view->text().find("สั้น"), std::string::npos);
    // The title belongs to the head, so it is not part of the text the view reports.
    EXPECT_EQ(view->text().find("ชื่อหน้า"), std::string::npos);
}
