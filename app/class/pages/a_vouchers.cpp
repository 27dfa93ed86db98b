// class.a_vouchers, the page "a_vouchers": the vouchers hub. Four tiles lead to the stamp
// menu, the coupon menu and the store's shop, and record a paper gift voucher by scanning
// its QR code.
#include <memory>

#include "class/j_function.h"
#include "class/myapp.h"
#include "class/pages/pages.h"
#include "lib/json_read.h"
#include "lib/jvar.h"
#include "lib/kit/bars.h"
#include "lib/kit/one_request.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/scanner.h"
#include "lib/kit/tile_grid.h"
#include "lib/lib_api.h"
#include "lib/lib_language.h"
#include "member_app.h"

namespace velora::pages {

namespace {

class AVouchersPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = kit::newPageGroup(context(), x);
        kit::addPageBackground(*group, top, eng::colors::white);

        // Lower right, whole on the screen and clear of the bottom menu.
        auto* watermark = group->add<eng::Image>("assets/bb2.png", eng::BaseDir::Resource, 200, 200);
        watermark->setName("watermark");
        watermark->setPosition(conW - 110, conH - 160);
        watermark->setAlpha(0.2);

        // Two rows of two, an icon above its caption; tiles act when the touch begins.
        constexpr kit::TileGrid kGrid{90, 140, 60, 48};
        kit::addTileGrid(
            *group, top, kGrid,
            {
                {"assets/J_stamp_book.png", "แสตมป์", "tile:A_Stamp", kit::linkTo(context(), "A_Stamp")},
                {"assets/J_cart_api.png", "คูปอง", "tile:A_Coupon", kit::linkTo(context(), "A_Coupon")},
                {"assets/J_cart_module.png", "ร้านค้า", "tile:market", kit::linkTo(context(), "market")},
                {"assets/giftvoucher.png", "บัตรกำนัล", "tile:giftvoucher", [this] { recordGiftVoucher(); },
                 kit::TileTouch::Begins, 40},
            },
            guard());

        buttom_menu(context(), *group);
        return group;
    }

private:
    // One voucher at a time: from the touch that opens the scanner until the server has
    // answered, further touches on the tile do nothing, so a second tap can neither cancel
    // the scan under way nor send the voucher twice.
    void recordGiftVoucher() {
        if (!voucher_.begin()) return;
        MemberApp* app = &this->app();
        kit::openScanner(
            runtime(), [this](const std::string& text) { sendGiftVoucher(text); },
            [app, voucher = voucher_](const eng::ScanError&) mutable {
                voucher.end();
                app->alert("ยกเลิก", "ยกเลิกโดยผู้ใช้", {"OK"});
            },
            guard());
    }

    // Whatever the scanner read goes to the server as it is: only the server knows a voucher.
    // The outcome is told even when the member has left the hub meanwhile; the hub is only
    // rebuilt while it is still the page shown.
    void sendGiftVoucher(const std::string& code) {
        jvar.get_qr_voucher = code;
        MemberApp* app = &this->app();
        Arranger* arranger = &this->arranger();
        api().GiftVoucher({{"memberid", myapp.MemberInfo.id}, {"gifid", code}},
                          voucher_.answer([app, arranger, hub = guard(), code](const ApiReply& reply) {
                              if (kit::succeeded(reply)) {
                                  app->alert("บันทึก บัตรกำนัล สำเร็จ", "ท่านบันทึกบัตรกำนัลสำเร็จแล้ว", {dict("ok")});
                                  if (hub.alive()) arranger->gotoPage("a_vouchers");
                                  return;
                              }
                              app->alert("บัตรกำนับนี้ไม่ถูกต้อง QR : " + code,
                                         "ตรวจสอบบัตรกำนัลของท่าน หากพบปัญหา ติดต่อฝ่ายประชาสัมพันธ์", {dict("ok")});
                          }));
    }

    // The voucher on its way, from the scan to the server's answer (the callbacks, which
    // may outlive the page, share it).
    kit::OneRequest voucher_;
};

}  // namespace

std::unique_ptr<Page> newAVouchers(PageContext& context) { return std::make_unique<AVouchersPage>(context); }

}  // namespace velora::pages
