// The member QR code of the page "account" (view 3): fetched from the QR-code image
// service on every visit, so it is always the logged-in member's, and faded in.
#include "class/myapp.h"
#include "class/pages/account_views.h"
#include "config.h"
#include "engine/console.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/percent_codec.h"
#include "engine/shared_downloads.h"
#include "engine/transition.h"
#include "lib/code_bars.h"
#include "lib/isempty.h"
#include "member_app.h"

namespace velora::pages::account {

namespace {

constexpr const char* kQrFile = "qrcode.png";
constexpr double kQrSize = 200;

}  // namespace

void addMemberQrCode(eng::Group& page, MemberApp& app, eng::Guard owner) {
    eng::Runtime& runtime = app.runtime();
    const auto& memberId = myapp.MemberInfo.id;
    if (isempty(memberId) || !runtime.downloads) {
        eng::console::print("QR code: no member id to draw");
        return;
    }
    eng::HttpRequest request;
    request.url = app.config().qr_url + "/v1/create-qr-code/?size=200x200&data=" + eng::urlEncode(*memberId);
    eng::console::print("QR code: " + request.url);
    eng::Group* where = &page;
    runtime.downloads->download(
        std::move(request), kQrFile, eng::BaseDir::Temporary,
        [where, &runtime, &files = app.files(), text = *memberId, owner](const eng::DownloadEvent& e) {
            if (e.phase != eng::DownloadEvent::Phase::Ended || !owner.alive()) return;
            if (e.isError) {
                // An older file of that name may be another member's: it is never shown.
                eng::console::print(
                    "Network error - download failed: " +
                    (e.errorMessage.empty() ? "HTTP " + std::to_string(e.status) : e.errorMessage));
                return;
            }
            auto* qr = codes::addQrCode(*where, files, kQrFile, text, conW / 2.0, conH / 2.0, kQrSize);
            if (!qr) return;
            qr->setAlpha(0);
            if (runtime.transitions)
                runtime.transitions->to(*qr, eng::Tween().alpha(1).guard(owner));
            else
                qr->setAlpha(1);
        },
        owner);
}

}  // namespace velora::pages::account
