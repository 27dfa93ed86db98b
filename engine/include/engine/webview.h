// The web view: a display node that fetches pages with the HTTP client, lays them out with
// litehtml and draws them with Cairo/Pango inside its box. Dragging scrolls it; a tapped
// link loads in the same view. A failed load raises an error event and keeps the page that
// was shown. Each view keeps the cookies its pages set, for as long as it lives, and follows
// redirects itself, so every cookie is filed under the address that set it and a page's
// links resolve against the address it finally came from.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/http.h"
#include "engine/picture_decode.h"

namespace litehtml {
class document;
}

namespace eng {

class Files;
class Loop;

struct WebViewEvent {
    std::string url;  // the address being visited
    // "other": a load the app asked for; "link": a tapped link; "redirect": the address a
    // load was sent on to; "loaded": the page is shown (its address is where it came from,
    // after any redirects). Empty on an error event.
    std::string type;
    // Set when a load failed: the HTTP status of an error reply, or -1 when no reply came.
    std::optional<int> errorCode;
    std::string errorMessage;
};

using WebViewListener = std::function<void(const WebViewEvent&)>;

struct WebViewLink {
    std::string href;  // resolved address
    std::string text;
    Rect box;  // in the view's own coordinates (top-left of the box is 0, 0)
};

class WebView : public Custom {
public:
    WebView(Loop& loop, HttpClient& http, Files& files, double width, double height);
    ~WebView() override;

    // Loads `url` (events "other", then "loaded" or an error).
    void request(const std::string& url);
    void setListener(WebViewListener listener) { listener_ = std::move(listener); }
    // The bound on the pictures of its pages; read at each decode, it must outlive the
    // view (null: the default bound).
    void setPictureLimits(const PictureLimits* limits) { pictureLimits_ = limits; }
    const PictureLimits& pictureLimits() const {
        return pictureLimits_ ? *pictureLimits_ : kDefaultPictureLimits;
    }

    // The address of the page shown (empty before the first page arrived).
    const std::string& url() const { return shownUrl_; }
    bool loading() const { return static_cast<bool>(pending_); }

    double scrollY() const { return scrollY_; }
    double contentHeight() const;
    void scrollTo(double y);

    // What the page shows, for dumps and automation: its text and its links.
    std::string text() const;
    std::vector<WebViewLink> links() const;
    // A tap at a point of the view (its own coordinates): follows a link under it.
    void tapAt(double x, double y);

    void setSize(double width, double height) override;

    // Redirects one load follows before it fails; each is a request of the view's own.
    static constexpr int kMaxRedirects = 10;

    struct Impl;

private:
    enum class Purpose { Page, Resource };
    // The last reply of a load and the address it came from.
    using Landed = std::function<void(const std::string& url, const HttpResponse& response)>;
    void paint(cairo_t* cr, double w, double h);
    bool onTouch(const TouchEvent& event);
    void emit(const WebViewEvent& event);
    void navigate(const std::string& url, const std::string& type);
    // A GET of `url` that follows redirects itself, hop by hop, up to kMaxRedirects.
    void fetch(const std::string& url, HttpHeaders headers, Purpose purpose, Landed landed,
               int redirects = 0);
    // Shows the page; false (and the page shown stays) when it is too costly to lay out.
    bool show(const std::string& url, std::string html);
    std::shared_ptr<litehtml::document> build(const std::string& html);
    void notePictureProblem(const std::string& url, const std::string& problem);
    void forgetPictures();
    void relayout();
    void fetchImage(const std::string& url);
    std::optional<std::string> stylesheet(const std::string& url);

    Loop& loop_;
    HttpClient& http_;
    Files& files_;
    std::unique_ptr<Impl> impl_;
    WebViewListener listener_;
    const PictureLimits* pictureLimits_ = nullptr;
    RequestId pending_;
    std::string shownUrl_;
    std::string html_;
    double scrollY_ = 0;
    double dragStartScroll_ = 0;
    bool dragging_ = false;
};

// Makes web views for the app (the Runtime holds one).
class WebViewFactory {
public:
    WebViewFactory(Loop& loop, HttpClient& http, Files& files) : loop_(loop), http_(http), files_(files) {}
    // Adds a web view of w × h centred on (x, y) to `parent`; the parent owns it.
    WebView* create(Group& parent, double x, double y, double w, double h);

private:
    Loop& loop_;
    HttpClient& http_;
    Files& files_;
};

}  // namespace eng
