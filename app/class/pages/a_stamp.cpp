// class.a_stamp, the page "A_Stamp": the stamp menu. Four tiles lead to the redemption
// list, the stamp transfer, the stamp book and the stamp-deduction QR; building it starts
// the stamp-deduction QR afresh.
#include "class/myapp.h"
#include "class/pages/pages.h"
#include "lib/jvar.h"
#include "lib/kit/bars.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/scanner.h"
#include "lib/kit/tile_grid.h"
#include "lib/lib_language.h"

namespace velora::pages {

namespace {

class AStampPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        // The stamp-deduction QR starts at its first stage on the next visit.
        jvar.create_qr_stamp_id.reset();
        jvar.create_qr_now.reset();

        auto group = kit::newPageGroup(context(), x);
        kit::addPageBackground(*group, top, eng::colors::white);

        // Two tiles side by side per row, as on the other hub pages.
        kit::addTileGrid(*group, top, kit::kLargeTiles,
                         {
                             {"assets/J_stamp_exchange.png", "ใช้แสตมป์", "tile:stampchange",
                              kit::linkTo(context(), "stampchange")},
                             {"assets/J_pay_transfer.png", "โอนแสตมป์", "tile:stampchange_transfer",
                              kit::linkTo(context(), "stampchange_transfer")},
                             {"assets/J_stamp_book_2.png", dict("menu_stamp_book"), "tile:stampbook",
                              kit::linkTo(context(), "stampbook")},
                             {"assets/J_stamp_qr_cut.png", "สร้าง QR ตัดแสตมป์", "tile:create_qr_cut_stamp",
                              kit::linkTo(context(), "create_qr_cut_stamp")},
                         },
                         guard());

        kit::addBottomBar(*group, context(), "a_vouchers", kit::kBackBarHeight, 80, 25);
        return group;
    }
};

}  // namespace

std::unique_ptr<Page> newAStamp(PageContext& context) { return std::make_unique<AStampPage>(context); }

}  // namespace velora::pages
