// `class.arranger`: the page manager of the main scene. It owns the sliding content layer
// (navigation bar, menu button, edge shadow and the current page), shows every feature
// screen by its page id, destroys the page it leaves, and slides the layer aside to
// uncover the side menu and, one step further, the member's barcode strip.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "class/aui.h"
#include "engine/display.h"
#include "engine/lifetime.h"
#include "engine/loop.h"
#include "engine/runtime.h"
#include "engine/touch.h"

namespace velora {

class Api;
class Db;
class MemberApp;
class Arranger;

// What a page is built with: the app (engine services, web-service client, database,
// configuration, alerts) and the page manager that shows it.
struct PageContext {
    MemberApp& app;
    Arranger& arranger;

    // A root group for a page, made for the stage the pages are shown on: what is laid out
    // in it measures with that stage's measurer before the page manager inserts it.
    std::unique_ptr<eng::Group> newGroup() const;
};

// A page module's object. `create` builds the page's display group, laid out over the
// content width from `top` down to the bottom of the screen. Everything the page starts
// (replies, timers, transitions) is bound to guard(): once the page is left it all ends
// without effect.
class Page {
public:
    explicit Page(PageContext& context) : context_(context) {}
    virtual ~Page() = default;
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    virtual std::unique_ptr<eng::Group> create(double x, double top) = 0;
    // A page over the whole screen (the card view) covers the navigation bar: the page
    // manager puts it above the bar and its menu button, which neither shows nor answers
    // while it is there.
    virtual bool coversNavigationBar() const { return false; }

    eng::Guard guard() const { return lifetime_.guard(); }
    // Called when the page is left, before its objects go.
    void end() { lifetime_.end(); }
    bool ended() const { return lifetime_.ended(); }

protected:
    PageContext& context() const { return context_; }
    MemberApp& app() const { return context_.app; }
    eng::Runtime& runtime() const;
    Arranger& arranger() const { return context_.arranger; }
    Api& api() const;
    Db& db() const;

private:
    PageContext& context_;
    eng::Lifetime lifetime_;
};

using PageFactory = std::function<std::unique_ptr<Page>(PageContext&)>;

// Layer positions of the three menu states.
inline constexpr double kMenuClosedX = 0;
inline constexpr double kMenuOpenX = 170;
inline constexpr double kMenuWideX = 233;
inline constexpr int kMenuSlideMillis = 300;

class Arranger {
public:
    explicit Arranger(MemberApp& app);
    ~Arranger();
    Arranger(const Arranger&) = delete;
    Arranger& operator=(const Arranger&) = delete;

    // Builds the content layer and shows `startPage` ("dashboard" when none is given).
    // The caller puts the returned layer into its scene.
    std::unique_ptr<eng::Group> create(std::optional<std::string> startPage = std::nullopt);

    // Shows the page with `pageId`, always built anew; closes the side menu. False (with a
    // console line, nothing changed) for an id that is not in the page table.
    bool gotoPage(std::string_view pageId);

    // Removes the content layer and forgets everything (page, bar, table).
    void destroyAll();

    // The menu button's toggle and the "Barcode" button's wide toggle, for callers outside;
    // both act on a touch's beginning and report it handled.
    bool JmenuList(const eng::TouchEvent& event);
    bool JmenuMin(const eng::TouchEvent& event);

    // Inspection (tests, automation).
    const std::optional<std::string>& currentPageId() const { return currentId_; }
    eng::Group* currentPageGroup() const;
    Page* currentPage() const { return page_.get(); }
    eng::Group* contentLayer() const;
    double topOffset() const { return topOffset_; }
    Aui& aui() { return aui_; }
    eng::Guard guard() const { return lifetime_.guard(); }
    // The navigation-bar title of a page id (looked up when the manager was created).
    std::string titleOf(std::string_view pageId) const;

    // Each page id builds the page module its row of the page table names; tests may swap
    // one in.
    void overrideFactory(std::string pageId, PageFactory factory);

private:
    void toggleMenu();
    void toggleWide();
    void slideTo(double x);
    void clearKeyboardFocus();
    void dropPage();
    void giveBackMemorySoon();

    MemberApp& app_;
    eng::Runtime& runtime_;
    PageContext context_;
    Aui aui_;
    eng::Group* layer_ = nullptr;
    eng::Image* menuButton_ = nullptr;  // a child of the layer
    eng::Guard layerGuard_;
    double topOffset_ = 0;
    std::optional<std::string> currentId_;
    std::unique_ptr<Page> page_;
    eng::Group* pageGroup_ = nullptr;
    eng::Guard pageGroupGuard_;
    std::vector<std::pair<std::string, std::string>> titles_;  // page id -> title, per create
    std::vector<std::pair<std::string, PageFactory>> overrides_;
    eng::TimerId giveBackTimer_;
    eng::Lifetime lifetime_;
};

}  // namespace velora
