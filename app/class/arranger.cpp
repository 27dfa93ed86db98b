#include "class/arranger.h"

#include <algorithm>

#include "class/myapp.h"
#include "class/pages/motion.h"
#include "class/pages/page_table.h"
#include "engine/console.h"
#include "engine/heap.h"
#include "engine/loop.h"
#include "engine/stage.h"
#include "lib/lib_language.h"
#include "lib/lib_util.h"
#include "member_app.h"

namespace velora {

namespace {
// How long after a page change freed memory is given back.
constexpr eng::Millis kSettleMillis = 1000;
}  // namespace

std::unique_ptr<eng::Group> PageContext::newGroup() const { return eng::makeGroupFor(app.runtime().stage); }

eng::Runtime& Page::runtime() const { return context_.app.runtime(); }
Api& Page::api() const { return context_.app.api(); }
Db& Page::db() const { return context_.app.db(); }

Arranger::Arranger(MemberApp& app) : app_(app), runtime_(app.runtime()), context_{app, *this} {}

Arranger::~Arranger() {
    lifetime_.end();
    if (page_) page_->end();
}

void Arranger::overrideFactory(std::string pageId, PageFactory factory) {
    overrides_.emplace_back(std::move(pageId), std::move(factory));
}

std::string Arranger::titleOf(std::string_view pageId) const {
    for (const auto& [id, title] : titles_)
        if (id == pageId) return title;
    return {};
}

std::unique_ptr<eng::Group> Arranger::create(std::optional<std::string> startPage) {
    // Made for the stage: the first page is built into it before the scene inserts it.
    auto layer = eng::makeGroupFor(runtime_.stage);
    layer->setName("contentLayer");
    layer_ = layer.get();
    layerGuard_ = layer->guard();

    // Centred on the layer's left edge; only its left half, outside the layer, is ever
    // drawn, so it shows only while the layer is slid aside (and never over the status bar
    // strip above the navigation bar while the layer is closed).
    auto* shadowClip = layer->add<eng::Container>(35 / 2.0, conH);
    shadowClip->setName("edgeShadow");
    shadowClip->setAnchor(1, 0);
    shadowClip->setPosition(0, 0);
    auto* shadow = shadowClip->add<eng::Image>("assets/shadow.png", eng::BaseDir::Resource, 35, conH);
    shadow->setPosition(0, conH / 2.0);

    // A new layer starts closed, whatever the last main scene left in the shared record.
    myapp.showMenu = false;

    aui_.newNavigationBar(*layer, {});
    topOffset_ = aui_.bottom();

    auto* menu = layer->add<eng::Image>("assets/menu.png", eng::BaseDir::Resource, 65, 25);
    menuButton_ = menu;
    menu->setName("menuButton");
    menu->setAnchor(0, 0.5);
    menu->setPosition(0, 39);
    menu->addTouchListener([this](const eng::TouchEvent& e) {
        if (e.phase != eng::TouchPhase::Began) return true;
        return JmenuList(e);
    });

    titles_.clear();
    for (const auto& row : pageTable())
        titles_.emplace_back(row.id,
                             row.title.phraseKey.empty() ? row.title.text : dict(row.title.phraseKey));

    gotoPage(startPage.value_or("dashboard"));
    return layer;
}

eng::Group* Arranger::contentLayer() const {
    return layerGuard_.owned() && layerGuard_.alive() ? layer_ : nullptr;
}

eng::Group* Arranger::currentPageGroup() const {
    return pageGroupGuard_.owned() && pageGroupGuard_.alive() ? pageGroup_ : nullptr;
}

void Arranger::dropPage() {
    if (page_) page_->end();
    if (auto* group = currentPageGroup()) group->removeSelf();
    pageGroup_ = nullptr;
    pageGroupGuard_ = {};
    // The page may be the one whose touch led here: it stays alive until the pass ends.
    if (page_) {
        if (runtime_.loop) {
            runtime_.loop->retire(std::move(page_));
            giveBackMemorySoon();
        } else {
            page_.reset();
        }
    }
}

void Arranger::giveBackMemorySoon() {
    // The page left is freed as this pass ends, and the next one frees what its first
    // replies and pictures needed: once it has settled, what they held goes back to the
    // system rather than staying with the process. A member hurrying on moves it later.
    runtime_.loop->cancel(giveBackTimer_);
    giveBackTimer_ = runtime_.loop->after(
        kSettleMillis, [] { eng::giveBackFreedMemory(); }, guard());
}

bool Arranger::gotoPage(std::string_view pageId) {
    const PageTableRow* row = findPageRow(pageId);
    eng::Group* layer = contentLayer();
    if (!row || !layer) {
        eng::console::print("gotoPage: no page \"" + std::string(pageId) + "\"");
        return false;
    }
    slideTo(kMenuClosedX);
    myapp.showMenu = false;

    dropPage();

    PageFactory factory;
    for (const auto& [id, f] : overrides_)
        if (id == pageId) factory = f;
    if (!factory) factory = row->make;
    page_ = factory(context_);
    std::unique_ptr<eng::Group> group = page_->create(0, topOffset_);
    if (group) {
        group->setName("page:" + row->id);
        const bool fullScreen = page_->coversNavigationBar();
        int above = fullScreen || !aui_.bar() ? -1 : layer->indexOf(aui_.bar()) + 1;
        pageGroup_ = static_cast<eng::Group*>(layer->insert(std::move(group), above));
        if (pageGroup_) pageGroupGuard_ = pageGroup_->guard();
        if (menuButton_) menuButton_->setVisible(!fullScreen);
    }

    aui_.setTitle(titleOf(pageId));
    eng::console::print("change title to " + row->id);
    currentId_ = row->id;
    return true;
}

void Arranger::destroyAll() {
    dropPage();
    if (auto* layer = contentLayer()) layer->removeSelf();
    layer_ = nullptr;
    layerGuard_ = {};
    menuButton_ = nullptr;
    aui_ = Aui{};
    topOffset_ = 0;
    currentId_.reset();
    titles_.clear();
}

bool Arranger::JmenuList(const eng::TouchEvent& event) {
    if (event.phase == eng::TouchPhase::Began) toggleMenu();
    return true;
}

bool Arranger::JmenuMin(const eng::TouchEvent& event) {
    if (event.phase == eng::TouchPhase::Began) toggleWide();
    return true;
}

void Arranger::toggleMenu() {
    clearKeyboardFocus();
    if (!myapp.showMenu) {
        slideTo(kMenuOpenX);
        myapp.showMenu = true;
    } else {
        slideTo(kMenuClosedX);
        myapp.showMenu = false;
    }
}

void Arranger::toggleWide() {
    clearKeyboardFocus();
    if (!myapp.showMenu) return;
    if (!myapp.showMenux) {
        slideTo(kMenuWideX);
        myapp.showMenux = true;
    } else {
        slideTo(kMenuOpenX);
        myapp.showMenux = false;
    }
}

void Arranger::slideTo(double x) {
    if (auto* layer = contentLayer()) motion::slideX(runtime_, *layer, x, kMenuSlideMillis);
}

void Arranger::clearKeyboardFocus() { app_.clearKeyboardFocus(); }

}  // namespace velora
