// Our litehtml document container: fonts and text through Pango (lines broken at Thai word
// boundaries, not only at spaces), backgrounds, borders, pictures and list markers through
// Cairo. Pictures and style sheets are fetched by the owner; the container only asks.
#pragma once

#include <cairo.h>
#include <litehtml/litehtml.h>
#include <pango/pango.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
struct PictureLimits;
}

namespace eng::web {

using SurfacePtr = std::shared_ptr<cairo_surface_t>;

struct ContainerHost {
    std::function<void(const std::string& url)> wantImage;
    // The text of a style sheet when it is at hand; otherwise nullopt (and fetch it).
    std::function<std::optional<std::string>(const std::string& url)> stylesheet;
    std::function<void(const std::string& url)> anchorClicked;
};

// The address `ref` means on a page at `base` ("" when it cannot be resolved).
std::string resolveUrl(const std::string& base, const std::string& ref);

class PageContainer final : public litehtml::document_container {
public:
    explicit PageContainer(ContainerHost host);
    ~PageContainer();
    PageContainer(const PageContainer&) = delete;
    PageContainer& operator=(const PageContainer&) = delete;

    void setViewport(int width, int height) {
        width_ = width;
        height_ = height;
    }
    void setPageUrl(const std::string& url) {
        pageUrl_ = url;
        baseUrl_ = url;
    }
    const std::string& baseUrl() const { return baseUrl_; }
    std::string resolve(const char* src, const char* baseurl) const;
    // Counts the boxes litehtml makes while it builds a document (elements and pieces of
    // text); past `budget` text makes no more pieces, and overBudget() tells the page is
    // too costly to show.
    void startBoxCount(std::size_t budget) {
        boxes_ = 0;
        boxBudget_ = budget;
    }
    bool overBudget() const { return boxes_ > boxBudget_; }
    // A picture arrived (null: it failed and stays empty).
    void setImage(const std::string& url, SurfacePtr surface) { images_[url] = std::move(surface); }
    void clearImages() { images_.clear(); }

    // litehtml::document_container
    litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const char* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr font,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    // The app's own Thai face: a page that names no font reads as the app's screens do.
    const char* get_default_font_name() const override { return defaultFont_.c_str(); }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const char* src, const char* baseurl, bool redraw_on_ready) override;
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& draw_pos, bool root) override;
    void set_caption(const char*) override {}
    void set_base_url(const char* base_url) override;
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const char* url, const litehtml::element::ptr& el) override;
    void set_cursor(const char*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    // Counts the element, which litehtml makes itself.
    std::shared_ptr<litehtml::element> create_element(const char*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        ++boxes_;
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;
    void split_text(const char* text, const std::function<void(const char*)>& on_word,
                    const std::function<void(const char*)>& on_space) override;

private:
    struct Font;
    PangoLayout* layoutFor(const Font& font, const char* text) const;
    void applyClips(cairo_t* cr) const;

    ContainerHost host_;
    PangoContext* measure_ = nullptr;
    PangoLayout* measureLayout_ = nullptr;
    cairo_font_options_t* fontOptions_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::string defaultFont_;
    std::string pageUrl_;
    std::string baseUrl_;
    std::map<std::string, SurfacePtr> images_;
    std::vector<litehtml::position> clips_;
    std::size_t boxes_ = 0;
    std::size_t boxBudget_ = static_cast<std::size_t>(-1);
};

// The look of elements before the page's own style: our user-agent style sheet.
extern const char* const kUserAgentCss;

// Reads a PNG or JPEG file into a surface; null (with the reason in *error) when it is not
// a picture we can read or is over the limits.
SurfacePtr loadPictureSurface(const std::string& path, const PictureLimits& limits,
                              std::string* error = nullptr);

}  // namespace eng::web
