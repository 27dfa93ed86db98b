// The web page fuzzer: pages past any real one (a million flat elements, 100,000 pictures,
// nesting 100,000 deep, eight megabytes of words, a body past the size bound), redirects
// with and without a target, then random pages made of hostile pieces (broken and unclosed
// tags, long attribute values, invalid UTF-8, pictures, style sheets, links), fed to a web
// view over the fake HTTP client with its pictures and style sheets answered with junk. A
// crash, a sanitizer report, or a load that ends in neither "loaded" nor an error fails it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../engine/support/picture_bombs.h"
#include "engine/console.h"
#include "engine/fake_http.h"
#include "engine/files.h"
#include "engine/loop.h"
#include "engine/webview.h"
#include "fuzz_rounds.h"

namespace velora::fuzz {
namespace {

std::string repeat(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct Page {
    std::string body;
    int status = 200;
    eng::HttpHeaders headers = {};
};

// Hands out one page a round and owns the random generator behind the pages, the junk and the
// coins. They all draw from one sequence, so an added or moved draw changes every later page of
// the same seed.
class PageSource {
public:
    explicit PageSource(const std::string& target) : rng_(runSeed() ^ std::hash<std::string>{}(target)) {
        lastFed = {target, "page", 0, {}};
        std::string pictures;
        // Each picture has an address of its own, p0.png to p99999.png, so no two of them can
        // share one request.
        for (int i = 0; i < 100'000; ++i) pictures += "<img src=p" + std::to_string(i) + ".png>";
        corpus_ = {
            {"<body>" + repeat("<i></i>", 1'040'000) + "</body>"},
            {"<body>" + pictures + "</body>"},
            {"<body>" + repeat("<div>", 100'000) + "x</body>"},
            {"<body>" + repeat("ab ", 1'000'000) + "</body>"},
            {repeat("x", 9 << 20)},  // past the size bound
            {"<p>moved</p>", 302, {{"Location", "http://other.test/next.html"}}},
            {"<p>moved</p>", 301, {{"Location", "javascript:alert(1)"}}},
            {"", 302, {}},
            {"<html><head><link rel=stylesheet href=s.css></head><body><a href=\"#\">ลิงก์</a></body></html>"},
        };
    }

    bool nextRound(const Budget& budget) {
        ++round_;
        lastFed.round = round_;
        // An untimed run takes the nine corpus pages in rounds 1 to 9. From round 10 on, `index_`
        // is set to the corpus size, past its last page, and the pages are random. A timed run
        // goes there at once.
        if (!budget.timed() && index_ + 1 < static_cast<long>(corpus_.size())) {
            page_ = corpus_[static_cast<std::size_t>(++index_)];
        } else {
            index_ = static_cast<long>(corpus_.size());
            page_ = {randomPage()};
        }
        // Recorded before the page is fed, so a crash while loading it still finds it here.
        lastFed.reply = {page_.body, page_.status, false};
        // Corpus rounds do not count against kSuiteRounds: round 10 asks the budget about round 1.
        // When this returns false a page has been made all the same, but it is not to be fed.
        return !budget.timed() && index_ < static_cast<long>(corpus_.size())
                   ? true
                   : budget.more(round_ - static_cast<long>(corpus_.size()), kSuiteRounds);
    }
    const Page& page() const { return page_; }
    long round() const { return round_; }
    std::string junk() {
        std::string out(pick(200), '\0');
        for (auto& c : out) c = static_cast<char>(pick(256));
        return out;
    }
    bool coin() { return pick(2) == 1; }

private:
    std::size_t pick(std::size_t n) {
        // Zero is caught first because n - 1 would wrap to the largest size_t and the result could
        // be any number.
        return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_) : 0;
    }

    std::string randomPage() {
        // Pieces are joined without regard to nesting. An open attribute such as <div title="
        // swallows the pieces after it up to the next quote.
        const char* const pieces[] = {
            "<div>",
            "</div>",
            "<p>",
            "<span style=\"color:red;width:99999999px\">",
            "</span>",
            "<table><tr><td>",
            "</td></tr></table>",
            "<ul><li>",
            "<b><i><u>",
            "</p></b>",
            "<img src=\"x.png\">",
            "<img src=\"http://store.test/big.png\" width=\"-1\" height=\"99999999\">",
            "<a href=\"../../x\">",
            "<a href=\"javascript:void(0)\">",
            "</a>",
            "<br>",
            "<svg><path d=\"M0 0\"/></svg>",
            "<!-- -->",
            "<script>\"</div>\"</script>",
            "<style>p{margin:-99999px}</style>",
            "<link rel=stylesheet href=\"s.css\">",
            "ห้างสรรพสินค้าเวโลรา",
            " ",
            "\xff\xfe",
            "\xe0\xb8",
            "&amp;&#0;&#x110000;",
            "<",
            ">",
            "\"",
            "<div title=\"",
            "<input value=\"x\">",
            "<textarea>",
            "<select><option>",
            "<h1>",
            "</h1>"};
        std::string page = pick(2) ? "<!DOCTYPE html><html><body>" : "";
        // One page in eight has 2,000 to 9,999 pieces, the others 0 to 299. With a run of w behind
        // one piece in fifty, 5,000 pieces bring about 100 runs, some 500,000 bytes.
        const std::size_t count = pick(8) == 0 ? 2000 + pick(8'000) : pick(300);
        for (std::size_t i = 0; i < count; ++i) {
            page += pieces[pick(std::size(pieces))];
            if (pick(50) == 0) page += std::string(pick(10'000), 'w');
        }
        return page;
    }

    std::mt19937_64 rng_;
    std::vector<Page> corpus_;
    Page page_;
    long index_ = -1;
    long round_ = 0;
};

TEST(WebPageFuzz, AViewTakesAnyPage) {
    eng::console::Capture console;
    eng::ManualClock clock;
    eng::Loop loop(clock);
    const auto folder =
        std::filesystem::temp_directory_path() / ("velora-page-fuzz-" + std::to_string(::getpid()));
    eng::Files files(folder);
    eng::FakeHttpClient http(loop, &files);
    eng::Group root;
    PageSource source("web pages");
    const Budget budget;
    // 23,000 by 23,000 is 529 million pixels, about 2.1 GB at four bytes each if decoded in full.
    // It is the same in each round, so it is built once.
    const std::string bomb = picture_bombs::pngFile(23000, 23000, false);
    while (source.nextRound(budget)) {
        console.clear();
        // The last round's view goes before the loop runs again, because its listener refers to
        // that round's `ended`.
        root.clear();
        auto* view = root.add<eng::WebView>(loop, http, files, 320, 400);
        int ended = 0;
        // An event counts once if it is "loaded" or carries an error code. The check below asks
        // for one or more, since a redirect's target may bring another.
        view->setListener([&](const eng::WebViewEvent& e) { ended += e.type == "loaded" || e.errorCode; });
        const std::string url = "http://store.test/p" + std::to_string(source.round()) + ".html";
        view->request(url);
        loop.advance(0);
        const eng::FakeRequest* req = http.findByUrl(url, true);
        ASSERT_NE(req, nullptr);
        http.answer(req->id, source.page().body, source.page().status, source.page().headers);
        // Whatever the page asks for next: pictures (junk or a bomb), style sheets, a
        // redirect's target.
        for (int pass = 0; pass < 4; ++pass) {
            // Each pass answers what the answers before it led to; four passes put an end to pages
            // that keep asking.
            loop.advance(0);
            for (const eng::FakeRequest* r : http.pendingRequests()) {
                // Body and status are drawn apart, so the bomb may come with 404 and junk with
                // 200.
                if (r->isDownload)
                    http.answerDownload(r->id, source.coin() ? bomb : source.junk(),
                                        source.coin() ? 200 : 404);
                else
                    http.answer(r->id, source.coin() ? "p{color:red" + source.junk() : "<p>next</p>");
            }
        }
        loop.advance(0);
        EXPECT_GE(ended, 1) << "round " << source.round();
        // Painting runs code that loading may not reach, so each page is also drawn, off screen
        // and at the view's own size.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 400);
        cairo_t* cr = cairo_create(s);
        view->draw()(cr, 320, 400);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        // Far past the end of the page, so the view has to cope with an offset it cannot reach.
        view->scrollTo(1e9);
        view->tapAt(100, 100);
        loop.advance(0);
        for (const eng::FakeRequest* r : http.pendingRequests()) http.answer(r->id, "<p>after a tap</p>");
        loop.advance(0);
        (void)view->text();
        (void)view->links();
    }
    // The view goes before the folder its files object was given.
    root.clear();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velora::fuzz
