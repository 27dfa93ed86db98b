// Draws the stage with Cairo and Pango, only where it changed.
#include "engine/renderer.h"

#include <algorithm>
#include <cmath>

#include "direct_target.h"
#include "engine/code39.h"
#include "engine/console.h"
#include "engine/display.h"
#include "engine/loop.h"
#include "engine/rounded_rect_path.h"
#include "engine/stage.h"
#include "engine/symbol.h"
#include "fade_blend.h"
#include "frame_memory.h"
#include "pixel_ledger.h"
#include "upscale.h"

namespace eng {
namespace {

constexpr double kEpsilon = 1e-9;

bool near(double a, double b) { return std::fabs(a - b) <= kEpsilon * (1 + std::fabs(a) + std::fabs(b)); }

cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

Matrix fromCairo(const cairo_matrix_t& c) { return {c.xx, c.yx, c.xy, c.yy, c.x0, c.y0}; }

Matrix currentMatrix(cairo_t* cr) {
    cairo_matrix_t c;
    cairo_get_matrix(cr, &c);
    return fromCairo(c);
}

// Makes a picture of pw × ph pixels, stretched over `box` (in the current user space), the
// source of `cr`, filtered and padded as every picture drawn at another size is; leaves the
// user space in the picture's pixels.
void setPictureSource(cairo_t* cr, cairo_surface_t* picture, const Rect& box, int pw, int ph) {
    cairo_translate(cr, box.x, box.y);
    cairo_scale(cr, box.width / pw, box.height / ph);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
}

// A picture placed at whole device pixels (identity matrix), painted with an opacity.
void paintWithAlpha(cairo_t* cr, cairo_surface_t* picture, int x, int y, double alpha) {
    if (alpha < 1 && render_detail::paintWithAlphaFast(cr, picture, x, y, alpha)) return;
    cairo_set_source_surface(cr, picture, x, y);
    if (alpha < 1)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
}

void setColor(cairo_t* cr, const Color& c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
}

void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
    eng::roundedRectPath(cr, r.x, r.y, r.width, r.height, radius);
}

// The per-node cache of one kind, made on first use. Only the renderer writes the slot
// and each node kind always holds the same type in it.
template <class T>
T& cacheOf(Node& node) {
    if (!node.renderCache) node.renderCache = std::make_shared<T>();
    return *static_cast<T*>(node.renderCache.get());
}

struct TextEntry {
    std::uint64_t revision = 0;
    GPtr<PangoLayout> layout;
    Size size;
};

struct SurfaceHolder {
    cairo_surface_t* surface = nullptr;
    SurfaceHolder() = default;
    SurfaceHolder(const SurfaceHolder&) = delete;
    SurfaceHolder& operator=(const SurfaceHolder&) = delete;
    ~SurfaceHolder() { reset(); }
    void reset(cairo_surface_t* s = nullptr) {
        if (surface) cairo_surface_destroy(surface);
        surface = s;
    }
};

std::size_t surfaceBytes(cairo_surface_t* surface) {
    if (!surface) return 0;
    return static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
           static_cast<std::size_t>(cairo_image_surface_get_height(surface));
}

}  // namespace

// What the renderer keeps for one picture node (in the node's cache slot).
namespace render_detail {

// A picture drawn larger than its file, resampled once at the size drawn for the frames of a
// fade (only the opacity changes from one to the next): kept while each frame draws it
// faded, let go with the first frame that draws it opaque or not at all.
struct FadeCopy : render_detail::KeptPixels {
    SurfaceHolder surface;
    PixelRect box;  // the device pixels it holds (the part of the picture on screen)
    double linear[4] = {0, 0, 0, 0};
    double offset[2] = {0, 0};  // the picture's placement less the box's corner

    void release() override { surface.reset(); }
    bool fits(const Matrix& m, const PixelRect& onScreen) const {
        if (!surface.surface || !(box == onScreen)) return false;
        const double now[4] = {m.a, m.b, m.c, m.d};
        for (int i = 0; i < 4; ++i)
            if (!near(linear[i], now[i])) return false;
        return near(offset[0], m.tx - box.x) && near(offset[1], m.ty - box.y);
    }
};

struct ImageEntry : render_detail::KeptPixels {
    const Node* node = nullptr;  // the image whose cache slot holds this entry
    // The file the pixels came from: a fade or any other change of look keeps them.
    std::optional<std::string> file;
    BaseDir dir = BaseDir::Resource;
    bool found = false;  // the file gave a picture when it was last loaded
    // The decoded file, held only while frames draw from it (as it is, or turned); once a
    // resampled copy stands in for it the image cache decides how long it stays.
    std::shared_ptr<Picture> picture;
    int pixelWidth = 0, pixelHeight = 0;
    bool opaque = false;  // the file has no pixel that lets anything under it show
    // The picture resampled to the box's device size and orientation.
    SurfaceHolder scaled;
    double linear[4] = {0, 0, 0, 0};
    int width = 0, height = 0;
    FadeCopy fade;
    // Where and how opaque the last frame drew it (drawnAlpha -1: never drawn).
    double drawnAlpha = -1;
    Matrix drawnAt;
    PixelRect drawnBox;

    void drawn(double alpha, const Matrix& m, const PixelRect& box) {
        drawnAlpha = alpha;
        drawnAt = m;
        drawnBox = box;
    }
    // Drawn before at the same place with another opacity: a fade is running (a picture
    // shown again at its place fades from its first frame on).
    bool fadingInPlace(double alpha, const Matrix& m, const PixelRect& box) const {
        return drawnAlpha >= 0 && !near(drawnAlpha, alpha) && drawnBox == box && near(drawnAt.a, m.a) &&
               near(drawnAt.b, m.b) && near(drawnAt.c, m.c) && near(drawnAt.d, m.d) &&
               near(drawnAt.tx, m.tx) && near(drawnAt.ty, m.ty);
    }

    void release() override {
        picture.reset();
        scaled.reset();
        width = height = 0;
        fade.release();
        fade.leave();
    }
    std::size_t bytes() const {
        return surfaceBytes(scaled.surface) + (picture ? surfaceBytes(picture->surface()) : 0);
    }
    bool inView() const override {
        const Stage* stage = node ? node->stage() : nullptr;
        return stage && node->effectivelyVisible() && node->contentBounds().intersects(stage->canvasRect());
    }
    // A picture hidden on its own (a carousel's pictures other than the one shown) gives its
    // decoded file back: shown again it is readied on the helper thread, ahead of its turn
    // when its page asks (DisplayHooks::preparePicture).
    bool setAside() const override { return node && !node->visible(); }
};

}  // namespace render_detail

namespace {

using render_detail::FadeCopy;
using render_detail::ImageEntry;

struct FieldEntry {
    std::uint64_t layoutRevision = 0;
    double width = -1;
    GPtr<PangoLayout> layout;
    Size size;
    bool placeholder = false;
};

struct LayerEntry : render_detail::KeptPixels {
    std::uint64_t builtRevision = 0;  // tree revision the surface holds (0: none)
    std::uint64_t seenRevision = 0;   // tree revision last drawn directly
    SurfaceHolder surface;
    PixelRect box;  // the surface's place relative to the group's device origin
    Rect region;    // the part of the group (local units) it holds
    Rect bounds;    // the group's whole local box when built
    double sx = 0, sy = 0;

    void release() override {
        surface.reset();
        builtRevision = 0;
    }
};

// Clips to a local box. Upright, the box is snapped to whole device pixels: a clip with
// fractional edges makes Cairo build a mask of the whole clipped area for every drawing in
// it, which a fading or sliding banner would pay on every frame.
void clipToPixels(cairo_t* cr, const Rect& box) {
    const Matrix m = currentMatrix(cr);
    if (near(m.b, 0) && near(m.c, 0)) {
        const Rect device = m.mapRect(box);
        const double x0 = std::round(device.x), y0 = std::round(device.y);
        const double x1 = std::round(device.right()), y1 = std::round(device.bottom());
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_restore(cr);
    } else {
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    }
    cairo_clip(cr);
}

bool contains(const Rect& outer, const Rect& inner) {
    const double slack = 1e-6;
    return inner.empty() ||
           (inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
            inner.right() <= outer.right() + slack && inner.bottom() <= outer.bottom() + slack);
}

}  // namespace

struct Renderer::Frame {
    Frame(cairo_t* context, std::vector<PixelRect> drawn) : cr(context), areas(std::move(drawn)) {}
    cairo_t* cr;
    std::vector<PixelRect> areas;  // device pixels of `cr`
    bool inLayer = false;
    // A frame drawn once at another size (a screenshot): it keeps nothing and leaves the
    // kept pictures and layers of the frames on screen as they are.
    bool oneOff = false;
    // The topmost opaque rectangle over all the areas, with its parents: nothing painted
    // before it can show, so drawing starts there.
    std::vector<const Node*> coverChain;  // root first, the cover last
    bool coverReached = true;

    bool skipped(const Node& node) {
        if (coverReached) return false;
        if (&node == coverChain.back()) {
            coverReached = true;
            return false;
        }
        return std::find(coverChain.begin(), coverChain.end(), &node) == coverChain.end();
    }

    // Whether a box in the current user space meets an area being drawn.
    bool shows(const Rect& local) const {
        Rect device = currentMatrix(cr).mapRect(local).inflated(1);
        for (const auto& a : areas)
            if (device.intersects(Rect{double(a.x), double(a.y), double(a.width), double(a.height)}))
                return true;
        return false;
    }
};

Renderer::Renderer(Stage& stage, PathResolver resolver)
    : stage_(stage),
      images_(std::move(resolver)),
      pictures_(std::make_shared<render_detail::PixelLedger>()),
      layers_(std::make_shared<render_detail::PixelLedger>()),
      fades_(std::make_shared<render_detail::PixelLedger>()) {
    installHooks();
    ensureSurface();
}

Renderer::~Renderer() {
    // The stage outlives its renderer: it measures by estimate again unless another
    // renderer has installed its hooks since.
    if (stage_.displayHooksSerial() == hooksSerial_) stage_.setDisplayHooks({});
    if (awaitHook_ && stage_.loop()) stage_.loop()->removeFrameHook(awaitHook_);
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
    if (strip_) cairo_surface_destroy(strip_);
}

void Renderer::installHooks() {
    DisplayHooks hooks;
    // The tree asks through a const reference; the cache slot is the renderer's own.
    hooks.measureText = [this](const Text& text) { return measureText(const_cast<Text&>(text)); };
    hooks.probeImage = [this](const std::string& file, BaseDir dir) {
        return images_.naturalSize(file, dir);
    };
    hooks.measureField = [this](const TextField& field) {
        return measureField(const_cast<TextField&>(field));
    };
    hooks.preparePictures = [this](const Group& view) { return preparePictures(view); };
    hooks.preparePicture = [this](const Image& image) { return preparePicture(image); };
    // The frame after the change shows every picture it readied; then they may go.
    hooks.picturesShown = [this] { releasePrepared_ = true; };
    stage_.setDisplayHooks(std::move(hooks));
    hooksSerial_ = stage_.displayHooksSerial();
}

void Renderer::setOutputSize(int width, int height) {
    outputWidth_ = std::max(0, width);
    outputHeight_ = std::max(0, height);
}

void Renderer::drawInto(std::uint8_t* pixels, int width, int height, int stride) {
    if (pixels && width > 0 && height > 0 && stride >= width * 4 && stride % 4 == 0)
        drawInto_ = OutsidePixels{pixels, width, height, stride};
    else
        drawInto_.reset();
    // Made again at once on the memory asked for (the old may go right after this), and
    // drawn whole by the next frame.
    if (cr_) cairo_destroy(cr_);
    cr_ = nullptr;
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    ensureSurface();
}

void Renderer::ensureSurface() {
    Size device = stage_.devicePixelSize();
    const int dw = std::max(1, static_cast<int>(std::lround(device.width)));
    const int dh = std::max(1, static_cast<int>(std::lround(device.height)));
    // The device's picture variants wherever the frames are drawn: a window shows the same
    // pictures the phone would.
    images_.setDeviceScale(dw / std::max(1.0, stage_.canvasWidth()));
    const bool output = outputWidth_ > 0 && outputHeight_ > 0;
    const int w = output ? outputWidth_ : dw, h = output ? outputHeight_ : dh;
    if (surface_ && w == width_ && h == height_ && cairo_status(cr_) == CAIRO_STATUS_SUCCESS) return;
    if (cr_) cairo_destroy(cr_);
    if (surface_ && (w != width_ || h != height_)) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
    if (!surface_) {
        if (drawInto_ && drawInto_->width == w && drawInto_->height == h)
            surface_ = cairo_image_surface_create_for_data(drawInto_->data, CAIRO_FORMAT_ARGB32, w, h,
                                                           drawInto_->stride);
        else
            surface_ = render_detail::createFrameSurface(w, h);
        // Decoded files kept for reuse beyond the nodes drawing from them: a quarter screen.
        images_.setRetainedBytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    }
    cr_ = cairo_create(surface_);
    width_ = w;
    height_ = h;
    fullPending_ = true;
}

const unsigned char* Renderer::pixels() const { return cairo_image_surface_get_data(surface_); }
int Renderer::stride() const { return cairo_image_surface_get_stride(surface_); }

std::uint32_t Renderer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return reinterpret_cast<const std::uint32_t*>(pixels() + static_cast<std::ptrdiff_t>(y) * stride())[x];
}

void Renderer::setBackground(Color color) {
    background_ = color;
    fullPending_ = true;
}

std::pair<int, int> Renderer::drawnSize(const Node& node) const {
    // The device size it will be drawn at, where it is drawn upright.
    const double sx = width_ / stage_.canvasWidth(), sy = height_ / stage_.canvasHeight();
    const Matrix m = Matrix::scaling(sx, sy) * node.canvasTransform();
    if (!(m.a > 0 && m.d > 0 && near(m.b, 0) && near(m.c, 0))) return {};
    const Rect device = m.mapRect(node.localBounds());
    return {static_cast<int>(std::lround(device.width)), static_cast<int>(std::lround(device.height))};
}

bool Renderer::preparePictures(const Group& view) {
    if (!images_.decodeAhead()) return true;
    ensureSurface();  // the device's picture variants
    // A scene shows a screenful of pictures at most; a longer list decodes as it scrolls.
    constexpr int kMostPictures = 32;
    int asked = 0;
    bool ready = true;
    std::function<void(const Group&)> visit = [&](const Group& group) {
        for (const auto& child : group.children()) {
            if (asked >= kMostPictures) return;
            if (!child->visible()) continue;
            if (child->kind() == NodeKind::Image) {
                const auto& image = static_cast<const Image&>(*child);
                ++asked;
                if (!images_.prepare(image.file(), image.baseDir(), true, drawnSize(image))) ready = false;
            } else if (child->isGroup()) {
                visit(static_cast<const Group&>(*child));
            }
        }
    };
    visit(view);
    return ready;
}

bool Renderer::preparePicture(const Image& image) {
    if (!images_.decodeAhead()) return true;
    ensureSurface();
    // Not held: once decoded it is the image cache's most recently used, which its turn
    // finds a moment later.
    return images_.prepare(image.file(), image.baseDir(), false, drawnSize(image));
}

void Renderer::awaitPicture(Node& node) {
    for (const Awaited& a : awaited_)
        if (a.node == &node && a.alive.alive()) return;
    awaited_.push_back({node.guard(), &node});
    // The loop keeps passing (and frames keep coming) until every awaited picture is in.
    if (!awaitHook_ && stage_.loop()) {
        FrameHook hook;
        hook.run = [](Millis) {};
        hook.nextDue = [] { return std::optional<Millis>(); };
        hook.animating = [this] { return !awaited_.empty(); };
        awaitHook_ = stage_.loop()->addFrameHook(std::move(hook));
    }
}

void Renderer::checkAwaited() {
    std::erase_if(awaited_, [this](const Awaited& a) {
        if (!a.alive.alive()) return true;
        const auto& image = static_cast<const Image&>(*a.node);
        if (!images_.prepare(image.file(), image.baseDir(), false)) return false;
        stage_.invalidate(a.node->contentBounds());
        return true;
    });
}

std::vector<PixelRect> Renderer::renderFrame() {
    if (!awaited_.empty()) checkAwaited();
    const bool release = releasePrepared_;
    releasePrepared_ = false;
    std::vector<PixelRect> drawn = renderChanges();
    if (release) images_.releasePrepared();
    return drawn;
}

std::vector<PixelRect> Renderer::renderChanges() {
    ++stats_.frames;
    ensureSurface();
    std::vector<Rect> dirty = stage_.takeDirty();
    if (fullPending_) {
        fullPending_ = false;
        return draw({PixelRect{0, 0, width_, height_}});
    }
    const double sx = width_ / stage_.canvasWidth(), sy = height_ / stage_.canvasHeight();
    std::vector<PixelRect> areas;
    for (const Rect& r : dirty) {
        // One pixel more on each side for anti-aliased edges that straddle the boundary.
        int x0 = std::max(0, static_cast<int>(std::floor(r.x * sx)) - 1);
        int y0 = std::max(0, static_cast<int>(std::floor(r.y * sy)) - 1);
        int x1 = std::min(width_, static_cast<int>(std::ceil(r.right() * sx)) + 1);
        int y1 = std::min(height_, static_cast<int>(std::ceil(r.bottom() * sy)) + 1);
        if (x1 > x0 && y1 > y0) areas.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    // The added pixel may make neighbours overlap: merge those into their common box.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < areas.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < areas.size(); ++j) {
                const PixelRect &a = areas[i], &b = areas[j];
                if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                    b.y < a.y + a.height) {
                    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
                    int x1 = std::max(a.x + a.width, b.x + b.width),
                        y1 = std::max(a.y + a.height, b.y + b.height);
                    areas[i] = {x0, y0, x1 - x0, y1 - y0};
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
    }
    if (areas.empty()) return {};
    return draw(std::move(areas));
}

std::vector<PixelRect> Renderer::renderAll() {
    ensureSurface();
    stage_.takeDirty();
    fullPending_ = false;
    return draw({PixelRect{0, 0, width_, height_}});
}

std::size_t Renderer::keptPictureBytes() const { return pictures_->bytes(); }
std::size_t Renderer::keptLayerBytes() const { return layers_->bytes(); }
std::size_t Renderer::keptFadeBytes() const { return fades_->bytes(); }

void Renderer::trimKept() {
    // A layer only pays while its group moves as one: any not drawn as a layer in this frame
    // (the slide ended, the group changed or left the screen) gives its surface back.
    layers_->trim(0);
    // A fade's copy goes with the first frame that does not draw the picture faded.
    fades_->trim(0);
    // What is on screen stays ready for the next fade or slide, up to a screen's worth of
    // pixels; beyond that, pictures kept for later stay within their budget.
    pictures_->trim(pictureBudget(), screenBytes());
}

void Renderer::paint(cairo_t* cr, int width, int height, Frame& frame) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    for (const auto& a : frame.areas) cairo_rectangle(cr, a.x, a.y, a.width, a.height);
    cairo_clip(cr);
    // Under an opaque rectangle that covers every area (a page's ground) no pixel of the
    // background would show: a fading banner's frames skip that pass.
    const bool covered = !frame.coverChain.empty() && frame.coverChain.back()->kind() == NodeKind::Rect;
    if (!covered) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, background_.r, background_.g, background_.b, background_.a);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    cairo_scale(cr, width / stage_.canvasWidth(), height / stage_.canvasHeight());
    drawNode(stage_.root(), 1, frame);
    frame.coverReached = frame.coverReached || frame.coverChain.front() == &stage_.root();
    drawNode(stage_.overlay(), 1, frame);
    cairo_restore(cr);
}

cairo_surface_t* Renderer::drawDeviceFrame() {
    ensureSurface();
    const Size device = stage_.devicePixelSize();
    const int w = std::max(1, static_cast<int>(std::lround(device.width)));
    const int h = std::max(1, static_cast<int>(std::lround(device.height)));
    if (w == width_ && h == height_) {
        renderAll();
        return cairo_surface_reference(surface_);
    }
    // Frames go to a smaller window: this one full-size frame is drawn on its own and given
    // back by the caller, and what the window shows stays as it is.
    cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(shot);
    Frame frame{cr, {PixelRect{0, 0, w, h}}};
    frame.inLayer = true;  // no layer is built for it
    frame.oneOff = true;
    paint(cr, w, h, frame);
    cairo_destroy(cr);
    cairo_surface_flush(shot);
    return shot;
}

std::vector<PixelRect> Renderer::draw(std::vector<PixelRect> areas) {
    ++stats_.framesDrawn;
    pictures_->beginFrame();
    layers_->beginFrame();
    fades_->beginFrame();
    cairo_t* cr = cr_;
    Frame frame{cr, std::move(areas)};
    findCover(frame);
    paint(cr, width_, height_, frame);
    cairo_surface_flush(surface_);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        // A custom drawing left the context broken: start afresh next frame.
        console::print(std::string("Renderer: drawing failed: ") + cairo_status_to_string(cairo_status(cr)));
        cairo_destroy(cr_);
        cr_ = cairo_create(surface_);
        fullPending_ = true;
    }
    trimKept();
    return std::move(frame.areas);
}

void Renderer::findCover(Frame& frame) const {
    if (frame.areas.empty()) return;
    const double sx = width_ / stage_.canvasWidth(), sy = height_ / stage_.canvasHeight();
    int x0 = frame.areas[0].x, y0 = frame.areas[0].y, x1 = x0, y1 = y0;
    for (const auto& a : frame.areas) {
        x0 = std::min(x0, a.x), y0 = std::min(y0, a.y);
        x1 = std::max(x1, a.x + a.width), y1 = std::max(y1, a.y + a.height);
    }
    const Rect drawn{x0 / sx, y0 / sy, (x1 - x0) / sx, (y1 - y0) / sy};
    const Node* cover = nullptr;
    stage_.forEachVisible([&](const VisibleNode& v) {
        if (v.alpha < 1 || !contains(v.bounds, drawn)) return;
        if (v.node->kind() == NodeKind::Rect) {
            if (static_cast<const Shape&>(*v.node).fill().a < 1) return;
        } else if (v.node->kind() == NodeKind::Image) {
            // An opaque picture fills its whole box (its edges are stretched to it).
            const auto* entry = static_cast<const ImageEntry*>(v.node->renderCache.get());
            if (!entry || !entry->found || !entry->opaque ||
                entry->file != static_cast<const Image&>(*v.node).file())
                return;
        } else {
            return;
        }
        const Matrix m = v.node->canvasTransform();
        if (!near(m.b, 0) || !near(m.c, 0)) return;
        // A round mask or a layer above it draws it otherwise than as a plain box.
        for (const Node* p = v.node; p; p = p->parent())
            if (p->circleMask() || (p->isGroup() && static_cast<const Group*>(p)->cacheAsLayer())) return;
        cover = v.node;  // later ones lie on top
    });
    if (!cover) return;
    for (const Node* p = cover; p; p = p->parent()) frame.coverChain.insert(frame.coverChain.begin(), p);
    frame.coverReached = false;
}

void Renderer::drawNode(Node& node, double alpha, Frame& frame) {
    if (frame.skipped(node)) return;
    if (!node.visible() || node.alpha() <= 0) return;
    const Matrix local = node.localTransform();
    if (!local.invertible()) return;  // a zero scale shows nothing (and would break Cairo)
    const double a = alpha * node.alpha();
    cairo_t* cr = frame.cr;
    cairo_save(cr);
    cairo_matrix_t m = toCairo(local);
    cairo_transform(cr, &m);
    if (const auto& mask = node.circleMask()) {
        const double r = *mask;
        if (r <= 0 || !frame.shows(Rect{-r, -r, 2 * r, 2 * r})) {
            cairo_restore(cr);
            return;
        }
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        cairo_clip(cr);
    }
    if (node.isGroup())
        drawGroup(static_cast<Group&>(node), a, frame);
    else
        drawLeaf(node, a, frame);
    cairo_restore(cr);
}

void Renderer::drawChildren(Group& group, double alpha, Frame& frame) {
    for (const auto& child : group.children()) drawNode(*child, alpha, frame);
}

void Renderer::drawGroup(Group& group, double alpha, Frame& frame) {
    cairo_t* cr = frame.cr;
    if (group.kind() == NodeKind::Container) {
        const Rect clip = static_cast<Container&>(group).clipRect();
        if (clip.empty() || !frame.shows(clip)) return;
        clipToPixels(cr, clip);
    }
    if (group.cacheAsLayer() && !frame.inLayer && drawLayer(group, alpha, frame)) return;
    if (alpha < 1 && group.numChildren() > 1) {
        // Overlapping children must fade as one picture, not each on its own.
        cairo_push_group(cr);
        drawChildren(group, 1, frame);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    } else {
        drawChildren(group, alpha, frame);
    }
}

bool Renderer::drawLayer(Group& group, double alpha, Frame& frame) {
    cairo_t* cr = frame.cr;
    const Matrix m = currentMatrix(cr);
    const double sx = width_ / stage_.canvasWidth(), sy = height_ / stage_.canvasHeight();
    // Only a layer that is merely moved on the canvas can be composited as pixels.
    if (!near(m.b, 0) || !near(m.c, 0) || !near(m.a, sx) || !near(m.d, sy)) return false;
    auto& entry = cacheOf<LayerEntry>(group);
    const std::uint64_t revision = group.treeRevision();
    const bool current =
        entry.surface.surface && entry.builtRevision == revision && entry.sx == sx && entry.sy == sy;
    if (!current) {
        if (entry.seenRevision != revision) {
            // The subtree changed: draw it directly until it holds still for a frame.
            entry.seenRevision = revision;
            entry.surface.reset();
            entry.builtRevision = 0;
            return false;
        }
        const Rect bounds = group.localBounds();
        // The layer holds what can come into view while the group slides sideways by up to
        // half a screen beyond the canvas (a label that sticks out of its page, say), in the
        // rows shown now: slides are sideways. A group reaching further than that, or moved
        // up or down, is drawn directly at the offsets that show it.
        const double cw = stage_.canvasWidth(), ch = stage_.canvasHeight();
        const double top = std::floor(-m.ty / sy) - 1;
        const Rect region = bounds.intersected(Rect{-cw / 2, top, 2 * cw, ch + 2});
        if (region.empty()) return false;
        const int x0 = static_cast<int>(std::floor(region.x * sx)),
                  y0 = static_cast<int>(std::floor(region.y * sy));
        const int x1 = static_cast<int>(std::ceil(region.right() * sx)),
                  y1 = static_cast<int>(std::ceil(region.bottom() * sy));
        if (x1 <= x0 || y1 <= y0) return false;
        const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0) * 4;
        entry.release();
        entry.leave();
        if (layers_->bytes() + bytes > layerBudget()) return false;  // over budget: drawn directly
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
        cairo_t* layer = cairo_create(surface);
        cairo_translate(layer, -x0, -y0);
        cairo_scale(layer, sx, sy);
        if (group.kind() == NodeKind::Container) {
            const Rect clip = static_cast<Container&>(group).clipRect();
            cairo_rectangle(layer, clip.x, clip.y, clip.width, clip.height);
            cairo_clip(layer);
        }
        // The area is in the layer's own device space, shifted by its origin.
        Frame inner{layer, {PixelRect{0, 0, x1 - x0, y1 - y0}}};
        inner.inLayer = true;
        drawChildren(group, 1, inner);
        cairo_destroy(layer);
        cairo_surface_flush(surface);
        entry.surface.reset(surface);
        entry.box = {x0, y0, x1 - x0, y1 - y0};
        entry.region = region;
        entry.bounds = bounds;
        entry.builtRevision = revision;
        entry.sx = sx;
        entry.sy = sy;
        ++stats_.layerBuilds;
    }
    // What the layer left out must not be on screen at the group's present place.
    const Rect visible{-m.tx / sx, -m.ty / sy, stage_.canvasWidth(), stage_.canvasHeight()};
    if (!contains(entry.region, entry.bounds.intersected(visible))) return false;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    const double ox = std::round(m.tx) + entry.box.x, oy = std::round(m.ty) + entry.box.y;
    cairo_set_source_surface(cr, entry.surface.surface, ox, oy);
    cairo_rectangle(cr, ox, oy, entry.box.width, entry.box.height);
    cairo_clip(cr);
    if (alpha < 1)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
    cairo_restore(cr);
    ++stats_.layerBlits;
    entry.keep(layers_, surfaceBytes(entry.surface.surface));
    return true;
}

void Renderer::drawLeaf(Node& node, double alpha, Frame& frame) {
    cairo_t* cr = frame.cr;
    Rect box = node.localBounds();
    Rect reach = box;
    // The faces keep their ink inside the logical box (tone marks included); a little slack
    // covers anti-aliasing.
    if (node.kind() == NodeKind::Text) reach = box.inflated(1);
    if (node.kind() == NodeKind::Rect || node.kind() == NodeKind::RoundedRect ||
        node.kind() == NodeKind::Circle)
        reach = box.inflated(static_cast<Shape&>(node).strokeWidth());
    if (box.width < 0 || box.height < 0 || !frame.shows(reach)) return;
    ++stats_.nodesDrawn;
    switch (node.kind()) {
        case NodeKind::Rect:
        case NodeKind::RoundedRect:
        case NodeKind::Circle: {
            auto& shape = static_cast<Shape&>(node);
            const bool fill = !shape.fill().transparent();
            const bool stroke = shape.strokeWidth() > 0 && !shape.strokeColor().transparent();
            if (!fill && !stroke) return;
            // Fill and outline overlap: fading both would show the seam, so fade them together.
            const bool together = alpha < 1 && fill && stroke;
            if (together) cairo_push_group(cr);
            const double a = together ? 1 : alpha;
            cairo_new_path(cr);
            if (node.kind() == NodeKind::Circle)
                cairo_arc(cr, box.centerX(), box.centerY(), std::min(box.width, box.height) / 2, 0, 2 * M_PI);
            else if (node.kind() == NodeKind::RoundedRect)
                roundedRectPath(cr, box, static_cast<RoundedRect&>(node).radius());
            else
                cairo_rectangle(cr, box.x, box.y, box.width, box.height);
            if (fill) {
                setColor(cr, shape.fill(), a);
                cairo_fill_preserve(cr);
            }
            if (stroke) {
                cairo_set_line_width(cr, shape.strokeWidth());
                setColor(cr, shape.strokeColor(), a);
                cairo_stroke_preserve(cr);
            }
            cairo_new_path(cr);
            if (together) {
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, alpha);
            }
            return;
        }
        case NodeKind::Image:
            drawImage(node, alpha, frame);
            return;
        case NodeKind::Text:
            drawText(node, alpha, frame);
            return;
        case NodeKind::Custom: {
            auto& custom = static_cast<Custom&>(node);
            if (!custom.draw()) return;
            cairo_save(cr);
            cairo_rectangle(cr, box.x, box.y, box.width, box.height);
            cairo_clip(cr);
            cairo_translate(cr, box.x, box.y);
            if (alpha < 1) cairo_push_group(cr);
            custom.draw()(cr, box.width, box.height);
            if (alpha < 1) {
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, alpha);
            }
            cairo_restore(cr);
            return;
        }
        case NodeKind::TextField:
            drawField(node, alpha, frame);
            return;
        case NodeKind::Group:
        case NodeKind::Container:
            return;
    }
}

Size Renderer::measureText(Node& node) {
    auto& text = static_cast<Text&>(node);
    TextSpec spec{text.text(), text.font(), text.fontSize(), text.boxWidth(), text.align(), text.boxHeight()};
    if (isBarcodeFont(spec.font)) return text_.measure(spec);
    auto& entry = cacheOf<TextEntry>(node);
    if (!entry.layout || entry.revision != node.revision()) {
        entry.layout = text_.layout(spec);
        entry.size = TextEngine::measure(entry.layout.get());
        entry.revision = node.revision();
    }
    return entry.size;
}

void Renderer::drawText(Node& node, double alpha, Frame& frame) {
    auto& text = static_cast<Text&>(node);
    // A zero font size would give Cairo a singular font matrix and break the context.
    if (text.text().empty() || text.color().transparent() || !(text.fontSize() > 0)) return;
    cairo_t* cr = frame.cr;
    const Rect box = node.localBounds();
    cairo_save(cr);
    if (text.boxHeight() > 0) {
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        cairo_clip(cr);
    }
    setColor(cr, text.color(), alpha);
    if (isBarcodeFont(text.font())) {
        // The symbol with its quiet zone fills the text's box (or its natural size without
        // one); a text Code 39 does not carry is not drawn at all.
        if (auto symbol = code39::symbol(text.text()))
            paintSymbol(cr, *symbol, box.x, box.y, box.width, box.height);
    } else {
        measureText(node);
        auto& entry = cacheOf<TextEntry>(node);
        cairo_move_to(cr, box.x, box.y);
        pango_cairo_show_layout(cr, entry.layout.get());
    }
    cairo_restore(cr);
}

void Renderer::drawImage(Node& node, double alpha, Frame& frame) {
    auto& image = static_cast<Image&>(node);
    auto& entry = cacheOf<ImageEntry>(node);
    entry.node = &node;
    if (entry.file != image.file() || entry.dir != image.baseDir()) {
        // Decoding ahead, a picture that appears now (a reply's, a download's) is decoded on
        // the helper thread and drawn a frame or two later rather than decoded here.
        if (!frame.oneOff && images_.decodeAhead() &&
            !images_.prepare(image.file(), image.baseDir(), false)) {
            awaitPicture(node);
            return;
        }
        entry.picture = images_.load(image.file(), image.baseDir());
        entry.scaled.reset();
        entry.found = entry.picture != nullptr;
        if (!entry.picture) {
            if (image.state() != Image::State::Failed) image.reportFailed();
        } else {
            entry.pixelWidth = entry.picture->pixelWidth();
            entry.pixelHeight = entry.picture->pixelHeight();
            entry.opaque = entry.picture->opaque();
            if (image.state() != Image::State::Loaded || image.naturalSize() != entry.picture->naturalSize())
                image.reportLoaded(entry.picture->naturalSize());
        }
        entry.file = image.file();
        entry.dir = image.baseDir();
    }
    if (!entry.found) return;
    const Rect box = node.localBounds();
    if (box.empty()) return;
    // The decoded file, fetched again from the image cache when it was let go.
    auto original = [&]() -> cairo_surface_t* {
        if (!entry.picture) {
            // Given back meanwhile and not readied ahead: decoded on the helper thread and
            // drawn a frame or two later, never decoded in this frame.
            if (!frame.oneOff && images_.decodeAhead() &&
                !images_.prepare(image.file(), image.baseDir(), false)) {
                awaitPicture(node);
                return nullptr;
            }
            entry.picture = images_.load(image.file(), image.baseDir());
            if (!entry.picture) return nullptr;  // gone from its folder since
            entry.pixelWidth = entry.picture->pixelWidth();
            entry.pixelHeight = entry.picture->pixelHeight();
        }
        return entry.picture->surface();
    };
    cairo_t* cr = frame.cr;
    const Matrix m = currentMatrix(cr);
    // Draws the decoded file itself, resampled where it lands (no copy is kept).
    auto paintFromFile = [&] {
        cairo_surface_t* picture = original();
        if (!picture) return;
        const int pw = entry.pixelWidth, ph = entry.pixelHeight;
        // A one-off frame leaves the copy for the frames on screen.
        if (!frame.oneOff) entry.scaled.reset();
        cairo_save(cr);
        setPictureSource(cr, picture, box, pw, ph);
        cairo_rectangle(cr, 0, 0, pw, ph);
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
        entry.keep(pictures_, entry.bytes());
    };
    const bool axisAligned = (near(m.b, 0) && near(m.c, 0)) || (near(m.a, 0) && near(m.d, 0));
    if (!axisAligned || frame.oneOff) {
        // Turned at an odd angle (an animation), or a frame at another size: resample while
        // drawing.
        paintFromFile();
        return;
    }
    const Rect device = m.mapRect(box);
    const int x0 = static_cast<int>(std::lround(device.x)), y0 = static_cast<int>(std::lround(device.y));
    // The size from the box's own extent, not from its rounded edges: a picture sliding by
    // fractions of a pixel keeps one size and its resampled copy.
    const int tw = static_cast<int>(std::lround(device.width));
    const int th = static_cast<int>(std::lround(device.height));
    if (tw <= 0 || th <= 0) return;
    cairo_surface_t* source = nullptr;
    const bool asIs = m.a > 0 && m.d > 0 && near(m.b, 0) && near(m.c, 0) && tw == entry.pixelWidth &&
                      th == entry.pixelHeight;
    // Drawn larger than its file (a full-screen background from a smaller file), a picture is
    // resampled as it is drawn: bilinear costs about a blit, and a copy at the drawn size
    // would hold more pixels than the file, a second full screen of them for a background.
    const bool enlarged =
        static_cast<std::int64_t>(tw) * th >= static_cast<std::int64_t>(entry.pixelWidth) * entry.pixelHeight;
    if (!asIs && enlarged) {
        cairo_surface_t* picture = original();
        if (!picture) return;
        entry.scaled.reset();
        if (alpha < 1) {
            const PixelRect target{x0, y0, tw, th};
            if (!paintFadeCopy(entry, picture, m, box, target, alpha, frame))
                paintEnlargedFaded(picture, m, box, entry.pixelWidth, entry.pixelHeight, target, alpha,
                                   frame);
        } else {
            // Opaque again: the fade is over.
            entry.fade.release();
            entry.fade.leave();
            if (!entry.opaque || !paintEnlargedOpaque(picture, m, box, entry.pixelWidth, entry.pixelHeight,
                                                      PixelRect{x0, y0, tw, th}, frame)) {
                cairo_save(cr);
                setPictureSource(cr, picture, box, entry.pixelWidth, entry.pixelHeight);
                // Filled in whole device pixels: fractional edges would cost a mask every frame.
                cairo_identity_matrix(cr);
                cairo_rectangle(cr, x0, y0, tw, th);
                cairo_fill(cr);
                cairo_restore(cr);
            }
        }
        entry.drawn(alpha, m, PixelRect{x0, y0, tw, th});
        entry.keep(pictures_, entry.bytes());
        return;
    }
    entry.fade.release();
    entry.fade.leave();
    entry.drawnAlpha = -1;
    if (asIs) {
        source = original();
        entry.scaled.reset();
    } else {
        const double linear[4] = {m.a, m.b, m.c, m.d};
        bool reuse = entry.scaled.surface && entry.width == tw && entry.height == th;
        for (int i = 0; i < 4 && reuse; ++i) reuse = near(entry.linear[i], linear[i]);
        if (!reuse) {
            // The copy the helper thread made ahead, when the picture was readied for a scene.
            if (cairo_surface_t* ready = images_.takeShrunk(image.file(), image.baseDir(), tw, th)) {
                entry.scaled.reset(ready);
                std::copy(linear, linear + 4, entry.linear);
                entry.width = tw;
                entry.height = th;
                entry.picture.reset();
                reuse = true;
            }
        }
        if (!reuse) {
            cairo_surface_t* picture = original();
            if (!picture) return;
            const int pw = entry.pixelWidth, ph = entry.pixelHeight;
            // Resample once at the box's device size; later frames only copy pixels.
            entry.scaled.reset();
            cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th);
            cairo_t* s = cairo_create(scaled);
            cairo_matrix_t place = toCairo(Matrix{m.a, m.b, m.c, m.d, m.tx - x0, m.ty - y0});
            cairo_set_matrix(s, &place);
            setPictureSource(s, picture, box, pw, ph);
            cairo_rectangle(s, 0, 0, pw, ph);
            cairo_fill(s);
            cairo_destroy(s);
            cairo_surface_flush(scaled);
            entry.scaled.reset(scaled);
            std::copy(linear, linear + 4, entry.linear);
            entry.width = tw;
            entry.height = th;
            ++stats_.pictureScales;
            // The copy stands in for the file from now on: holding both would keep the
            // picture twice.
            entry.picture.reset();
        }
        source = entry.scaled.surface;
    }
    if (!source) return;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, x0, y0, tw, th);
    cairo_clip(cr);
    paintWithAlpha(cr, source, x0, y0, alpha);
    cairo_restore(cr);
    entry.keep(pictures_, entry.bytes());
}

namespace {
constexpr int kStripRows = 64;
}

// Resamples the device pixels (left, y, cols × rows) of a picture placed by `m` into the top
// rows of the strip surface.
void Renderer::resampleStrip(cairo_surface_t* picture, const Matrix& m, const Rect& box, int pw, int ph,
                             int left, int y, int cols, int rows) {
    if (!strip_ || cairo_image_surface_get_width(strip_) < std::max(width_, cols)) {
        if (strip_) cairo_surface_destroy(strip_);
        strip_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width_, cols), kStripRows);
    }
    if (const auto place = render_detail::upscalePlacement(picture, m, box, pw, ph)) {
        cairo_surface_flush(strip_);
        render_detail::upscaleInto(picture, *place, cairo_image_surface_get_data(strip_),
                                   cairo_image_surface_get_stride(strip_), left, y, cols, rows);
        cairo_surface_mark_dirty(strip_);
        return;
    }
    cairo_t* s = cairo_create(strip_);
    cairo_set_operator(s, CAIRO_OPERATOR_SOURCE);
    cairo_matrix_t place = toCairo(Matrix{m.a, m.b, m.c, m.d, m.tx - left, m.ty - y});
    cairo_set_matrix(s, &place);
    setPictureSource(s, picture, box, pw, ph);
    cairo_identity_matrix(s);
    cairo_rectangle(s, 0, 0, cols, rows);
    cairo_fill(s);
    cairo_destroy(s);
}

// A fade only changes the picture's opacity from frame to frame: resampled once at the size
// drawn, each frame blends the copy (about a third of resampling and blending it). The copy
// is made of the very strips a fade drawn from the file would resample, so every frame shows
// the same pixels either way. Made only for a picture whose opacity changed since it was last
// drawn, within the fade budget; a picture that stays translucent is drawn from its file.
bool Renderer::paintFadeCopy(ImageEntry& entry, cairo_surface_t* picture, const Matrix& m, const Rect& box,
                             PixelRect target, double alpha, Frame& frame) {
    if (frame.inLayer || frame.oneOff) return false;
    const int left = std::max(target.x, 0), top = std::max(target.y, 0);
    const int right = std::min(target.x + target.width, width_);
    const int bottom = std::min(target.y + target.height, height_);
    if (right <= left || bottom <= top) return false;
    const PixelRect onScreen{left, top, right - left, bottom - top};
    FadeCopy& fade = entry.fade;
    if (!fade.fits(m, onScreen)) {
        fade.release();
        fade.leave();
        // Only for a fade in place: a picture that moves (a fade during a slide) would need
        // a copy a frame.
        if (!entry.fadingInPlace(alpha, m, target)) return false;
        const std::size_t bytes = static_cast<std::size_t>(onScreen.width) * onScreen.height * 4;
        if (fades_->bytes() + bytes > fadeBudget()) return false;
        cairo_surface_t* copy =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, onScreen.width, onScreen.height);
        if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(copy);
            return false;
        }
        unsigned char* rows = cairo_image_surface_get_data(copy);
        const int stride = cairo_image_surface_get_stride(copy);
        for (int y = top; y < bottom; y += kStripRows) {
            const int n = std::min(kStripRows, bottom - y);
            resampleStrip(picture, m, box, entry.pixelWidth, entry.pixelHeight, left, y, onScreen.width, n);
            cairo_surface_flush(strip_);
            const unsigned char* from = cairo_image_surface_get_data(strip_);
            const int fromStride = cairo_image_surface_get_stride(strip_);
            for (int r = 0; r < n; ++r)
                std::copy_n(from + static_cast<std::ptrdiff_t>(r) * fromStride,
                            static_cast<std::size_t>(onScreen.width) * 4,
                            rows + static_cast<std::ptrdiff_t>(y - top + r) * stride);
        }
        cairo_surface_mark_dirty(copy);
        fade.surface.reset(copy);
        fade.box = onScreen;
        const double linear[4] = {m.a, m.b, m.c, m.d};
        std::copy(linear, linear + 4, fade.linear);
        fade.offset[0] = m.tx - left;
        fade.offset[1] = m.ty - top;
        ++stats_.pictureScales;
    }
    cairo_t* cr = frame.cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, left, top, onScreen.width, onScreen.height);
    cairo_clip(cr);
    paintWithAlpha(cr, fade.surface.surface, left, top, alpha);
    cairo_restore(cr);
    fade.keep(fades_, surfaceBytes(fade.surface.surface));
    return true;
}

// An opaque picture drawn larger than its file, resampled straight into the frame inside its
// clip (the frames of a slide draw a full-screen background this way); the same pixels its
// fade's strips show. False when the frame cannot be written directly.
bool Renderer::paintEnlargedOpaque(cairo_surface_t* picture, const Matrix& m, const Rect& box, int pw, int ph,
                                   PixelRect target, Frame& frame) {
    const auto place = render_detail::upscalePlacement(picture, m, box, pw, ph);
    if (!place) return false;
    const auto direct = render_detail::directTarget(frame.cr);
    if (!direct) return false;
    for (std::size_t i = 0; i < direct->clip.size(); ++i) {
        const PixelRect r = direct->within(i, target);
        if (r.empty()) continue;
        render_detail::upscaleInto(picture, *place,
                                   direct->data + static_cast<std::ptrdiff_t>(r.y) * direct->stride + r.x * 4,
                                   direct->stride, r.x, r.y, r.width, r.height);
        cairo_surface_mark_dirty_rectangle(direct->surface, r.x, r.y, r.width, r.height);
    }
    return true;
}

// Resampling and fading in one step leaves Cairo's fast paths (about ten times a blit's
// cost at full screen); resampled a strip of rows at a time into a small surface kept for
// it, each strip then faded onto the frame, it costs about what the two steps do alone.
void Renderer::paintEnlargedFaded(cairo_surface_t* picture, const Matrix& m, const Rect& box, int pw, int ph,
                                  PixelRect target, double alpha, Frame& frame) {
    cairo_t* cr = frame.cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    const int left = std::max({target.x, static_cast<int>(std::floor(cx0)), 0});
    const int right = std::min({target.x + target.width, static_cast<int>(std::ceil(cx1)), width_});
    const int top = std::max({target.y, static_cast<int>(std::floor(cy0)), 0});
    const int bottom = std::min({target.y + target.height, static_cast<int>(std::ceil(cy1)), height_});
    if (right <= left || bottom <= top) {
        cairo_restore(cr);
        return;
    }
    for (int y = top; y < bottom; y += kStripRows) {
        const int rows = std::min(kStripRows, bottom - y);
        resampleStrip(picture, m, box, pw, ph, left, y, right - left, rows);
        cairo_rectangle(cr, left, y, right - left, rows);
        cairo_save(cr);
        cairo_clip(cr);
        paintWithAlpha(cr, strip_, left, y, alpha);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// The field's text (or placeholder) laid out in its text box; kept while neither the
// text's look nor the box's width changes, so scrolling a text box lays nothing out.
Size Renderer::measureField(Node& node) {
    auto& field = static_cast<TextField&>(node);
    auto& entry = cacheOf<FieldEntry>(node);
    const Rect inner = field.textBox();
    if (!(field.fontSize() > 0) || inner.empty()) return {};
    if (!entry.layout || entry.layoutRevision != field.layoutRevision() || entry.width != inner.width) {
        const std::string shown = field.displayText();
        const bool placeholder = shown.empty();
        TextSpec spec{placeholder ? field.placeholder() : shown, field.font(), field.fontSize(),
                      field.multiline() ? inner.width : 0, field.align()};
        entry.layout = text_.layout(spec);
        entry.size = TextEngine::measure(entry.layout.get());
        entry.placeholder = placeholder;
        entry.layoutRevision = field.layoutRevision();
        entry.width = inner.width;
    }
    return entry.size;
}

void Renderer::drawField(Node& node, double alpha, Frame& frame) {
    auto& field = static_cast<TextField&>(node);
    cairo_t* cr = frame.cr;
    const Rect box = node.localBounds();
    if (box.empty()) return;
    // The look of a native field: white, a thin grey rounded outline.
    cairo_new_path(cr);
    roundedRectPath(cr, box, std::min(4.0, box.height / 4));
    setColor(cr, colors::white, alpha);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.5);
    setColor(cr, Color::gray(0.72), alpha);
    cairo_stroke(cr);

    if (!(field.fontSize() > 0)) return;
    const Rect inner = field.textBox();
    if (inner.empty()) return;
    const Size size = measureField(node);
    auto& entry = cacheOf<FieldEntry>(node);
    const bool placeholder = entry.placeholder;
    double x = inner.x;
    double y = field.multiline() ? inner.y + TextField::kTextBoxInset - field.scrollOffset()
                                 : inner.y + (inner.height - size.height) / 2;
    if (!field.multiline()) {
        if (field.align() == TextAlign::Center) x += (inner.width - size.width) / 2;
        if (field.align() == TextAlign::Right) x += inner.width - size.width;
        // A long line being edited shows its end, where the caret is.
        if (size.width > inner.width && field.focused() && !placeholder) x = inner.right() - size.width;
    }
    cairo_save(cr);
    cairo_rectangle(cr, inner.x - 1, inner.y, inner.width + 2, inner.height);
    cairo_clip(cr);
    if (placeholder)
        setColor(cr, Color::gray(0.7), alpha);
    else
        setColor(cr, field.color(), alpha);
    if (!(placeholder && field.placeholder().empty())) {
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, entry.layout.get());
    }
    if (field.focused()) {
        PangoRectangle caret{0, 0, 0, 0};
        const int index = placeholder ? 0 : static_cast<int>(field.displayText().size());
        pango_layout_get_cursor_pos(entry.layout.get(), index, &caret, nullptr);
        const double cx = x + static_cast<double>(caret.x) / PANGO_SCALE;
        const double cy = y + static_cast<double>(caret.y) / PANGO_SCALE;
        double ch = static_cast<double>(caret.height) / PANGO_SCALE;
        if (ch <= 0) ch = field.fontSize();
        cairo_rectangle(cr, cx, cy + ch * 0.15, 1.2, ch * 0.7);
        setColor(cr, Color::rgb(0.0, 0.48, 1.0), alpha);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace eng
