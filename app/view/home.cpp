// The main scene `view.home`: the dark red background, the member header (QR code or
// avatar, the "Barcode" button, name and id, the barcode strip) and the side menu under
// the page manager's sliding content layer. Each entry also fills the picture cache with
// the stamp and promotion pictures the stamp pages show.
#include "view/home.h"
#include "lib/kit/palette.h"

#include <algorithm>

#include "class/arranger.h"
#include "class/myapp.h"
#include "engine/console.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/native.h"
#include "engine/percent_codec.h"
#include "engine/shared_downloads.h"
#include "engine/stage.h"
#include "engine/widget.h"
#include "lib/code_bars.h"
#include "lib/json_read.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/pictures.h"
#include "lib/kit/text.h"
#include "lib/lib_language.h"
#include "lib/lib_util.h"
#include "member_app.h"
#include "scenes/app_scene.h"
#include "view/home_scene.h"
#include "view/logout_steps.h"
#include "view/side_menu_rows.h"

namespace velora {

namespace {

constexpr double kHeaderWidth = 170;
constexpr double kStatusBarHeight = 20;
constexpr double kSideMenuTop = 280;
// The barcode keeps this far inside the white strip, and clear of the 7 units at its right
// that the content layer and its shadow cover in the wide position.
constexpr double kStripMargin = 7;
constexpr double kStripBarsAcross = 46;
constexpr double kRowHeight = 44;
constexpr const char* kQrFile = "userQRcode.png";

// A piece of an address path: unreserved characters stay, everything else is escaped,
// so an id from the server can never change the address it is put into.
std::string pathPiece(std::string_view text) { return eng::urlEncode(text); }

// The status stands in only when the engine gave no message: a 404 with an empty message becomes
// "HTTP 404".
std::string downloadFailure(const eng::DownloadEvent& e) {
    return e.errorMessage.empty() ? "HTTP " + std::to_string(e.status) : e.errorMessage;
}

}  // namespace

HomeScene::HomeScene(MemberApp& app) : AppScene(app, WhenHidden::Remove) {}
HomeScene::~HomeScene() = default;

void HomeScene::onEvent(const eng::SceneEvent& event) {
    AppScene::onEvent(event);
    if (event.type == eng::SceneEventType::DidShow) {
        if (auto* native = app_.runtime().native) {
            native->setStatusBar(eng::StatusBarMode::Translucent);
            native->setStatusBarBackdrop(kit::kStoreRed);
        }
        app_.hideActivityIndicator();
    }
}

void HomeScene::build(const nlohmann::json&) {
    preloadStampPictures();

    kit::addBackground(view(), kit::kStoreRed);
    arranger_ = std::make_unique<Arranger>(app_);
    auto* under = view().add<eng::Group>();
    under->setName("underContent");
    under_ = under;
    buildHeader(*under);
    buildSideMenu(*under);
    view().insert(arranger_->create());
    Arranger* arranger = arranger_.get();
    app_.runtime().currentPage = [arranger, guard = guard()]() -> std::optional<std::string> {
        if (!guard.alive()) return std::nullopt;
        return arranger->currentPageId();
    };

    app_.api().list_promotion_uses(
        {{"memberid", myapp.MemberInfo.id}, {"remark", "test"}},
        [this](const ApiReply& reply) {
            if (!reply || !reply->is_array()) return;
            for (const auto& record : *reply) {
                auto id = jr::asText(record, "id");
                auto url = jr::text(record, "url");
                if (!id || !url || url->empty()) continue;
                downloadPicture(*url, *id + "-proimg.png");
            }
        },
        guard());
}

// One handler serves two lists, the member's stamps and the promotions, because records of both
// carry a StampID. Just the first list is dumped to the console.
void HomeScene::preloadStampPictures() {
    // Both callbacks take a copy of this lambda, since a reply may arrive after this function has
    // returned.
    auto stampPictures = [this](const ApiReply& reply, bool dump) {
        // A reply that carries a status is not a list of records, so it is dropped along with
        // failed and non-array replies.
        if (!reply || jr::hasStatus(*reply) || !reply->is_array()) return;
        if (dump) print_r(*reply);
        for (const auto& record : *reply) {
            auto stampId = jr::asText(record, "StampID");
            if (!stampId || stampId->empty()) continue;
            // StampID "12" is fetched from store_url + "/velora/app/img/12.png" and kept as
            // "12.png".
            downloadPicture(app_.config().store_url + "/velora/app/img/" + pathPiece(*stampId) + ".png",
                            *stampId + ".png");
        }
    };
    app_.api().GetStampSum(
        {{"memberid", myapp.MemberInfo.id}}, [stampPictures](const ApiReply& r) { stampPictures(r, true); },
        guard());
    app_.api().list_promotion_uses(
        {{"memberid", myapp.MemberInfo.id}, {"remark", "test"}},
        [stampPictures](const ApiReply& r) { stampPictures(r, false); }, guard());
}

// Starts a download into the temporary directory and returns at once. Nobody is told when the
// picture is there, and a failure leaves no more than a console line, so a page showing it must
// cope with a missing file.
void HomeScene::downloadPicture(const std::string& address, const std::string& fileName) {
    eng::console::print(address);
    eng::HttpRequest request;
    request.url = address;
    app_.runtime().downloads->download(
        std::move(request), fileName, eng::BaseDir::Temporary,
        [](const eng::DownloadEvent& e) {
            if (e.phase == eng::DownloadEvent::Phase::Ended && e.isError)
                eng::console::print("Network error - download failed: " + downloadFailure(e));
        },
        guard());
}

void HomeScene::buildHeader(eng::Group& under) {
    // 1. The barcode strip, once the member's profile is known.
    app_.api().member_info(
        {{"memberid", myapp.MemberInfo.id}},
        [this](const ApiReply& reply) {
            if (!reply || !jr::statusIs(*reply, "success") || !under_) return;
            // The reply in hand wins: the profile copied by the splash or the login may not
            // have arrived yet, or may still be an earlier member's.
            const auto* info = jr::record(*reply, "memberinfo");
            const std::optional<std::string> oldId = info ? jr::asText(*info, "OldID") : std::nullopt;
            if (!oldId || oldId->empty()) return;
            showBarcodeStrip(*under_, *oldId);
        },
        guard());

    // 2. The member's QR code from the QR-code image service; the avatar without it.
    const std::string address = app_.config().qr_url + "/v1/create-qr-code/?size=200x200&data=" +
                                eng::urlEncode(myapp.MemberInfo.id.value_or(""));
    eng::HttpRequest request;
    request.url = address;
    app_.runtime().downloads->download(
        std::move(request), kQrFile, eng::BaseDir::Temporary,
        [this](const eng::DownloadEvent& e) {
            if (e.phase != eng::DownloadEvent::Phase::Ended || !under_) return;
            if (e.isError) {
                eng::console::print("Network error - download failed: " + downloadFailure(e));
                // An older file of that name may belong to another member: never show it.
                showAvatar(*under_);
                return;
            }
            if (fileExists(app_.files(), kQrFile, eng::BaseDir::Temporary))
                showQrCode(*under_);
            else
                showAvatar(*under_);
        },
        guard());

    // 3. "Barcode": the wide position of the layer uncovers the strip.
    auto* button = under.add<eng::Group>();
    button->setName("Barcode");
    button->setPosition(kHeaderWidth / 2, 160);
    auto* shape = button->add<eng::RoundedRect>(100, 28, 5);
    shape->setFill(kit::kStripGrey);
    shape->setStroke(kit::kStoreRed, 1.5);
    auto* label = button->add<eng::Text>("Barcode", myapp.mainFont, 17);
    label->setColor(eng::colors::white);
    label->setAlign(eng::TextAlign::Center);
    shape->addTouchListener([this](const eng::TouchEvent& e) {
        if (e.phase == eng::TouchPhase::Began && arranger_) return arranger_->JmenuMin(e);
        return true;
    });

    // 4. Name and id.
    auto* name = kit::addText(under, myapp.MemberInfo.name.value_or(""), myapp.mainFontBold, 18,
                              kHeaderWidth / 2, 195, eng::colors::white);
    name->setName("memberName");
    auto* id = kit::addText(under, myapp.MemberInfo.id.value_or(""), myapp.mainFontBold, 16, kHeaderWidth / 2,
                            220, eng::colors::white);
    id->setName("memberId");
}

void HomeScene::showBarcodeStrip(eng::Group& under, const std::string& oldId) {
    if (strip_) return;
    auto* strip = under.add<eng::Group>();
    strip->setName("barcodeStrip");
    strip_ = strip;
    // It begins where the navigation bar does: starting higher, a sliver of white would
    // show between the status bar and the closed layer.
    const double top = std::max(kStatusBarHeight, arranger_ ? arranger_->aui().top() : 0.0);
    const double height = conH - top;
    auto* white = strip->add<eng::Rectangle>(70, height);
    white->setAnchor(0, 0);
    white->setPosition(kHeaderWidth, top);
    white->setFill(eng::colors::white);
    auto* turned = strip->add<eng::Group>();
    turned->setRotation(-90);  // reads from bottom to top
    turned->setPosition(kHeaderWidth + kStripMargin + kStripBarsAcross / 2, top + height / 2);
    // The bars with their quiet zones within the strip; a number they cannot carry is
    // shown there as plain type.
    const auto code = codes::addCode39(*turned, oldId, 0, 0, height - 2 * kStripMargin, kStripBarsAcross, 30);
    code.node()->setName(code.bars ? "barcode" : "barcodeText");
}

void HomeScene::showQrCode(eng::Group& under) {
    auto* card = under.add<eng::Group>();
    card->setName("memberQr");
    card->setPosition(kHeaderWidth / 2, 85);
    auto* white = card->add<eng::RoundedRect>(100, 100, 5);
    white->setFill(eng::colors::white);
    // A picture that is not the member's QR code (another member's, a broken one) is no
    // code to show at a counter: the avatar takes its place.
    if (!codes::addQrCode(*card, app_.files(), kQrFile, myapp.MemberInfo.id.value_or(""), 0, 0, 80)) {
        card->removeSelf();
        showAvatar(under);
    }
}

// Takes the same centre as the QR card, (85, 85), so one or the other is shown. The group becomes
// the owner of the avatar.
void HomeScene::showAvatar(eng::Group& under) {
    auto avatar = createAvatar(app_.runtime(), "", myapp.avatar, kHeaderWidth / 2, 85);
    under.insert(std::move(avatar));
}

// The table's rows hold no content of their own: both handlers use the row index to look into
// `menuRows_` and `menuTitles_`. The two lists must therefore keep the same length and order for
// as long as the table exists.
void HomeScene::buildSideMenu(eng::Group& under) {
    auto* table = under.add<eng::TableView>(kHeaderWidth, conH - kSideMenuTop);
    table->setName("sideMenu");
    table->setAnchor(0, 0);
    table->setPosition(0, kSideMenuTop);
    table->setBackground(eng::Color::none());
    menuRows_ = sideMenuRows(myapp.MemberInfo.CusType);
    // build() can run again on the same scene; without this, old titles would stay in front and no
    // longer match the rows.
    menuTitles_.clear();
    // Titles are looked up once per build, so a row drawn again while scrolling does not ask the
    // dictionary.
    for (const auto& row : menuRows_)
        menuTitles_.push_back(row.phraseKey.empty() ? row.text : dict(row.phraseKey));
    table->onRowRender = [this](const eng::RowRenderEvent& e) {
        if (e.index < 0 || e.index >= static_cast<int>(menuRows_.size())) return;
        const SideMenuRow& row = menuRows_[e.index];
        e.row->setName("row:" + row.pageId);
        auto* icon = e.row->add<eng::Image>(row.icon, eng::BaseDir::Resource, 18, 18);
        icon->setPosition(22, e.height / 2);
        auto* text = e.row->add<eng::Text>(menuTitles_[e.index], myapp.mainFontBold, 17);
        text->setColor(eng::colors::white);
        text->setAnchor(0, 0.5);
        text->setPosition(42, e.height / 2);
    };
    table->onRowTouch = [this](const eng::RowTouchEvent& e) {
        if (e.phase != eng::RowPhase::Release) return;
        if (e.index >= 0 && e.index < static_cast<int>(menuRows_.size()))
            onRowReleased(menuRows_[e.index].pageId);
    };
    // All rows are inserted alike, after the handlers are set. Six rows take 6 × 44 = 264 units,
    // seven take 308.
    for (std::size_t i = 0; i < menuRows_.size(); ++i) {
        eng::RowOptions options;
        options.height = kRowHeight;
        options.rowColor = eng::Color::none();
        options.rowColorOver = eng::colors::white.withAlpha(0.1);
        options.lineColor = eng::Color::none();
        table->insertRow(options);
    }
    sideMenu_ = table;
}

// The keyboard focus goes first, even when the menu is not showing and the tap is then ignored.
// "logout" is not a page: it opens the confirmation and never reaches gotoPage().
void HomeScene::onRowReleased(const std::string& pageId) {
    app_.clearKeyboardFocus();
    if (!myapp.showMenu) return;
    if (pageId == "logout") {
        confirmLogout(app_, LogoutRoute::SideMenu);
        return;
    }
    if (arranger_) arranger_->gotoPage(pageId);
}

// Clearing the view destroys the objects these pointers refer to. They are nulled so that a late
// reply finds `under_` empty and adds nothing. The arranger is kept until destroyed() or the next
// build.
void HomeScene::hidden() {
    view().clear();
    under_ = nullptr;
    strip_ = nullptr;
    sideMenu_ = nullptr;
}

// The pages are torn down while the arranger still exists, then the runtime loses the function
// that points to it.
void HomeScene::destroyed() {
    if (arranger_) arranger_->destroyAll();
    app_.runtime().currentPage = nullptr;
    under_ = nullptr;
    strip_ = nullptr;
    sideMenu_ = nullptr;
}

std::unique_ptr<eng::Scene> makeHomeScene(MemberApp& app) { return std::make_unique<HomeScene>(app); }

}  // namespace velora
