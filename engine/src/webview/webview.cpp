#include "engine/webview.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "cookie_jar.h"
#include "engine/console.h"
#include "engine/files.h"
#include "engine/loop.h"
#include "engine/picture_decode.h"
#include "engine/stage.h"
#include "page_container.h"
#include "page_cost.h"

namespace eng {

namespace {

bool isWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// A plain, stable cache file name for a picture address.
std::string cacheNameFor(const std::string& url) {
    std::uint64_t hash = 1469598103934665603ull;
    // The product wraps at 64 bits, which is well defined for unsigned numbers. The same address
    // gives the same name on each run, so a picture fetched again goes to the same file.
    for (unsigned char c : url) hash = (hash ^ c) * 1099511628211ull;
    char name[40];
    std::snprintf(name, sizeof name, "web-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

// Where an element lies on the page. An inline element (a link within a line) has no
// box of its own: it covers the pieces of text and pictures inside it.
Rect placementOf(const litehtml::element::ptr& el) {
    // The result is in page coordinates, with scrolling not yet taken off. An inline element
    // without any placed content ends up with an empty box.
    const litehtml::position p = el->get_placement();
    Rect box{double(p.x), double(p.y), double(p.width), double(p.height)};
    if (!box.empty()) return box;
    for (std::size_t i = 0; i < el->get_children_count(); ++i)
        box = box.united(placementOf(el->get_child(static_cast<int>(i))));
    return box;
}

}  // namespace

struct WebView::Impl {
    litehtml::context context;
    web::PageContainer container;
    litehtml::document::ptr document;                // after the container: it draws through it
    std::map<std::string, std::string> stylesheets;  // address -> text ("" when it failed)
    std::set<std::string> stylesheetsAsked;
    std::vector<RequestId> resources;        // pictures and style sheets still coming
    std::vector<RequestId> pictureRequests;  // of the page shown
    int picturesAsked = 0;
    std::size_t pictureBytes = 0;           // of the pictures the page shows
    std::set<std::string> pictureProblems;  // each told to the console once
    web::CookieJar cookies;                 // this view's own, gone with it

    // A GET of `url` with the view's cookies for it.
    HttpRequest get(const std::string& url, HttpHeaders headers) const {
        if (std::string cookie = cookies.headerFor(url); !cookie.empty())
            headers.emplace_back("Cookie", std::move(cookie));
        return HttpRequest{"GET", url, std::move(headers), {}};
    }

    // The master style sheet must be in the context before the first document is created, because
    // litehtml applies it while building one.
    explicit Impl(web::ContainerHost host) : container(std::move(host)) {
        context.load_master_stylesheet(web::kUserAgentCss);
    }
};

// The host callbacks reach impl_ through this, although impl_ is made from that same host. That
// works because they are first called when a document is built or clicked, after the constructor.
WebView::WebView(Loop& loop, HttpClient& http, Files& files, double width, double height)
    : Custom(width, height, {}), loop_(loop), http_(http), files_(files) {
    web::ContainerHost host;
    host.wantImage = [this](const std::string& url) { fetchImage(url); };
    host.stylesheet = [this](const std::string& url) { return stylesheet(url); };
    host.anchorClicked = [this](const std::string& url) {
        // Not while litehtml is still handling the click on the page that goes away.
        loop_.post([this, url] { navigate(url, "link"); }, guard());
    };
    impl_ = std::make_unique<Impl>(std::move(host));
    setDraw([this](cairo_t* cr, double w, double h) { paint(cr, w, h); });
    addTouchListener([this](const TouchEvent& event) { return onTouch(event); });
}

// Cancels through http_, so the client must outlive the view.
WebView::~WebView() {
    if (pending_) http_.cancel(pending_);
    for (auto id : impl_->resources) http_.cancel(id);
}

void WebView::emit(const WebViewEvent& event) {
    if (listener_) listener_(event);
}

void WebView::request(const std::string& url) {
    loop_.post([this, url] { navigate(url, "other"); }, guard());
}

void WebView::navigate(const std::string& url, const std::string& type) {
    if (!isWebAddress(url)) {
        if (type == "link") {
            console::print("WebView: not following " + url.substr(0, 200));
            return;
        }
        emit({url, "", -1, "unsupported address"});
        return;
    }
    if (pending_) http_.cancel(pending_);
    pending_ = {};
    emit({url, type, std::nullopt, {}});
    fetch(url, {{"Accept", "text/html,*/*;q=0.8"}, {"Accept-Language", "th,en;q=0.8"}}, Purpose::Page,
          [this](const std::string& landedUrl, const HttpResponse& response) {
              if (response.networkError || response.overLimit) {
                  emit({landedUrl, "", -1, response.errorMessage});
              } else if (!response.ok()) {
                  emit({landedUrl, "", response.status, "HTTP error " + std::to_string(response.status)});
              } else if (auto refusal = web::pageRefusal(response.body)) {
                  // The shown page stays: a page past the bounds would stall the app or
                  // take the phone's memory.
                  emit({landedUrl, "", -1, *refusal});
              } else if (!show(landedUrl, response.body)) {
                  // Links and pictures of a shown page resolve against where it came from.
                  emit({landedUrl, "", -1,
                        "page of more than " + std::to_string(web::kMaxPageBoxes) + " boxes of text"});
              } else {
                  emit({landedUrl, "loaded", std::nullopt, {}});
              }
          });
}

namespace {
bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpResponse failedFetch(std::string why) {
    HttpResponse response;
    response.networkError = true;
    response.errorMessage = std::move(why);
    return response;
}
}  // namespace

void WebView::fetch(const std::string& url, HttpHeaders headers, Purpose purpose, Landed landed,
                    int redirects) {
    HttpRequest request = impl_->get(url, headers);
    // Each hop is a request of its own: it carries the cookies for its own address, and
    // the cookies its reply sets are filed under that address, not the first one's.
    request.followRedirects = false;
    const RequestId id = http_.request(
        std::move(request),
        [this, url, headers = std::move(headers), purpose, landed = std::move(landed),
         redirects](const HttpResponse& response) {
            if (purpose == Purpose::Page) pending_ = {};
            if (!response.networkError) impl_->cookies.take(url, response.headers);
            const std::optional<std::string> location =
                response.networkError ? std::nullopt : response.header("Location");
            if (!isRedirect(response.status) || !location) {
                landed(url, response);
                return;
            }
            if (redirects >= kMaxRedirects) {
                landed(url, failedFetch("more than " + std::to_string(kMaxRedirects) + " redirects"));
                return;
            }
            const std::string next = web::resolveUrl(url, *location);
            if (!isWebAddress(next)) {
                landed(url, failedFetch("redirect to an unsupported address"));
                return;
            }
            if (purpose == Purpose::Page) emit({next, "redirect", std::nullopt, {}});
            fetch(next, headers, purpose, landed, redirects + 1);
        },
        guard());
    if (purpose == Purpose::Page)
        pending_ = id;
    else
        impl_->resources.push_back(id);
}

bool WebView::show(const std::string& url, std::string html) {
    const std::string previousBase = impl_->container.baseUrl();
    impl_->container.setPageUrl(url);
    forgetPictures();
    litehtml::document::ptr document = build(html);
    if (!document) {
        // The page shown stays, and asks for its pictures again.
        forgetPictures();
        impl_->container.setPageUrl(shownUrl_);
        impl_->container.set_base_url(previousBase.c_str());
        if (!html_.empty()) impl_->document = build(html_);
        relayout();
        return false;
    }
    shownUrl_ = url;
    html_ = std::move(html);
    scrollY_ = 0;
    impl_->document = std::move(document);
    relayout();
    return true;
}

litehtml::document::ptr WebView::build(const std::string& html) {
    // The text's pieces are counted as litehtml makes them: a page whose text alone would
    // make the layout hold gigabytes is dropped before it is laid out.
    impl_->container.startBoxCount(web::kMaxPageBoxes);
    litehtml::document::ptr document =
        litehtml::document::createFromUTF8(html.c_str(), &impl_->container, &impl_->context);
    if (impl_->container.overBudget()) return nullptr;
    return document;
}

void WebView::relayout() {
    if (impl_->document) {
        impl_->container.setViewport(static_cast<int>(width()), static_cast<int>(height()));
        // The viewport is set first, since litehtml asks the container for its size during layout.
        // The width is kept at 1 or more for a view with no room.
        impl_->document->render(std::max(1, static_cast<int>(width())));
    }
    // Clamps the old offset to the new height. At offset 1500 in a view 500 high, a page that
    // shrinks to 1200 moves to 700. The redraw that follows is still needed, as scrollTo does
    // nothing when the offset stays the same.
    scrollTo(scrollY_);
    invalidate();
}

void WebView::setSize(double width, double height) {
    Custom::setSize(width, height);
    // impl_ is null until the constructor body has made it.
    if (impl_) relayout();
}

double WebView::contentHeight() const { return impl_->document ? impl_->document->height() : 0; }

void WebView::scrollTo(double y) {
    // A page shorter than the view gives a limit of 0: 300 high in a view of 500 would otherwise
    // allow -200.
    const double limit = std::max(0.0, contentHeight() - height());
    const double clamped = std::clamp(y, 0.0, limit);
    if (clamped == scrollY_) return;
    scrollY_ = clamped;
    invalidate();
}

void WebView::paint(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    // Below a short page the view shows the page's own background, as a browser's canvas
    // takes that of the root element or, when it has none, of the body.
    litehtml::web_color canvas(255, 255, 255);
    if (impl_->document && impl_->document->root()) {
        const litehtml::element::ptr root = impl_->document->root();
        // select_one may find no body, hence the null check. The first background that is not
        // fully transparent wins and is painted opaque, whatever its alpha.
        for (const auto& el : {root, root->select_one("body")}) {
            const litehtml::background* bg = el ? el->get_background(true) : nullptr;
            if (bg && bg->m_color.alpha > 0) {
                canvas = bg->m_color;
                break;
            }
        }
    }
    cairo_set_source_rgb(cr, canvas.red / 255.0, canvas.green / 255.0, canvas.blue / 255.0);
    cairo_paint(cr);
    if (impl_->document) {
        // The offset is rounded to whole pixels because litehtml positions are integers. At 100.6
        // the page is drawn 101 pixels up.
        const int top = static_cast<int>(std::lround(scrollY_));
        litehtml::position clip(0, 0, static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
        // The cairo context travels through litehtml as an opaque number and comes back as hdc in
        // the container's drawing methods.
        impl_->document->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, -top, &clip);
    }
    cairo_restore(cr);
}

bool WebView::onTouch(const TouchEvent& event) {
    switch (event.phase) {
        case TouchPhase::Began:
            dragging_ = true;
            dragStartScroll_ = scrollY_;
            if (Stage* s = stage()) s->setFocus(this, event.id);
            break;
        case TouchPhase::Moved:
            // Measured from where the drag began, not from the last move, so clamping at an edge
            // adds up no error. From offset 100, a finger going from y 300 to 260 gives 140.
            if (dragging_) scrollTo(dragStartScroll_ - (event.y - event.yStart));
            break;
        case TouchPhase::Ended: {
            if (!dragging_) break;
            dragging_ = false;
            if (Stage* s = stage()) s->setFocus(nullptr, event.id);
            if (std::hypot(event.x - event.xStart, event.y - event.yStart) < kTapSlop) {
                // The local point is measured from the view's anchor, while tapAt wants it from
                // the top left corner. With anchor 0.5 and width 300, a local x of -150 becomes 0.
                const Point local = canvasToLocal({event.x, event.y});
                tapAt(local.x + anchorX() * width(), local.y + anchorY() * height());
            }
            break;
        }
        case TouchPhase::Cancelled:
            dragging_ = false;
            break;
    }
    return true;
}

// Plays a tap as a full mouse visit. The move comes first because litehtml presses and releases on
// the element it last saw under the pointer, and the leave at the end clears the hover state. Page
// coordinates include the scroll offset, view coordinates do not: y 40 at offset 500 is 540 on the
// page.
void WebView::tapAt(double x, double y) {
    if (!impl_->document) return;
    const int dx = static_cast<int>(x), dy = static_cast<int>(y + scrollY_);
    litehtml::position::vector redraw;
    impl_->document->on_mouse_over(dx, dy, static_cast<int>(x), static_cast<int>(y), redraw);
    impl_->document->on_lbutton_down(dx, dy, static_cast<int>(x), static_cast<int>(y), redraw);
    impl_->document->on_lbutton_up(dx, dy, static_cast<int>(x), static_cast<int>(y), redraw);
    impl_->document->on_mouse_leave(redraw);
    if (!redraw.empty()) invalidate();
}

// Empty until a page has been shown. A document without a body gives the text of its root instead.
std::string WebView::text() const {
    std::string out;
    if (!impl_->document || !impl_->document->root()) return out;
    // What the page shows: its body, not the title or scripts of its head.
    const litehtml::element::ptr root = impl_->document->root();
    const litehtml::element::ptr body = root->select_one("body");
    (body ? body : root)->get_text(out);
    return out;
}

// Anchors without an href are left out. Boxes are relative to the view at the current scroll
// offset, so they go stale when it scrolls and may lie outside it: a link at 900 on the page with
// offset 700 is at 200.
std::vector<WebViewLink> WebView::links() const {
    std::vector<WebViewLink> out;
    if (!impl_->document || !impl_->document->root()) return out;
    for (const auto& el : impl_->document->root()->select_all("a")) {
        const char* href = el->get_attr("href");
        if (!href) continue;
        WebViewLink link;
        link.href = impl_->container.resolve(href, nullptr);
        el->get_text(link.text);
        const Rect p = placementOf(el);
        link.box = Rect{p.x, p.y - scrollY_, p.width, p.height};
        out.push_back(std::move(link));
    }
    return out;
}

// Each page counts its own pictures against the bounds: the last page's are let go (one
// both pages show is fetched again), so a long visit does not pile pictures up.
void WebView::forgetPictures() {
    for (RequestId id : impl_->pictureRequests) http_.cancel(id);
    impl_->pictureRequests.clear();
    impl_->container.clearImages();
    impl_->picturesAsked = 0;
    impl_->pictureBytes = 0;
    impl_->pictureProblems.clear();
}

void WebView::notePictureProblem(const std::string& url, const std::string& problem) {
    if (impl_->pictureProblems.insert(url).second)
        console::print("WebView: picture " + url.substr(0, 200) + " not shown: " + problem);
}

void WebView::fetchImage(const std::string& url) {
    if (!isWebAddress(url)) return;  // stays empty
    if (impl_->picturesAsked >= web::kMaxPagePictures)
        return notePictureProblem(url, "more than " + std::to_string(web::kMaxPagePictures) + " pictures");
    ++impl_->picturesAsked;
    const RequestId id = http_.download(
        impl_->get(url, {}), cacheNameFor(url), BaseDir::Caches,
        [this, url](const DownloadEvent& event) {
            if (event.phase != DownloadEvent::Phase::Ended) return;
            if (event.isError) return;  // the picture stays empty
            std::string problem;
            auto surface = web::loadPictureSurface(event.path, pictureLimits(), &problem);
            if (!surface) return notePictureProblem(url, problem);
            const std::size_t bytes =
                static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get())) *
                static_cast<std::size_t>(cairo_image_surface_get_height(surface.get()));
            if (impl_->pictureBytes + bytes > web::kMaxPagePictureBytes)
                return notePictureProblem(url, "the pictures shown hold " +
                                                   std::to_string(web::kMaxPagePictureBytes >> 20) + " MiB");
            impl_->pictureBytes += bytes;
            impl_->container.setImage(url, std::move(surface));
            relayout();
        },
        guard());
    impl_->resources.push_back(id);
    impl_->pictureRequests.push_back(id);
}

std::optional<std::string> WebView::stylesheet(const std::string& url) {
    if (auto found = impl_->stylesheets.find(url); found != impl_->stylesheets.end()) return found->second;
    if (!isWebAddress(url) || !impl_->stylesheetsAsked.insert(url).second) return std::nullopt;
    fetch(url, {{"Accept", "text/css,*/*;q=0.1"}}, Purpose::Resource,
          [this, url](const std::string&, const HttpResponse& response) {
              const bool usable = response.ok();
              impl_->stylesheets[url] = usable ? response.body : std::string();
              if (usable && !html_.empty()) {
                  // Lay the page out again, now with its style sheet.
                  const double keep = scrollY_;
                  if (auto document = build(html_)) impl_->document = std::move(document);
                  scrollY_ = keep;
                  relayout();
              }
          });
    return std::nullopt;
}

// The views made here share the factory's loop, HTTP client and files.
WebView* WebViewFactory::create(Group& parent, double x, double y, double w, double h) {
    auto* view = parent.add<WebView>(loop_, http_, files_, w, h);
    view->setPosition(x, y);
    return view;
}

}  // namespace eng
