// class.a_stamp, the page "A_Stamp": the stamp menu. Four tiles lead to the redemption
// list, the stamp transfer, the stamp book and the stamp-deduction QR; building it starts
// the stamp-deduction QR afresh.
#include "class/myapp.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "lib/jvar.h"
#include "lib/lib_language.h"

namespace velora::pages {

namespace {

using namespace stamps;

class AStampPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        // The stamp-deduction QR starts at its first stage on the next visit.
        jvar.create_qr_stamp_id.reset();
        jvar.create_qr_now.reset();

        auto group = newPageGroup(x);
        addPageBackground(*group, top, eng::colors::white);

        struct Tile {
            const char* icon;
            std::string caption;
            const char* page;
        };
        const Tile tiles[] = {
            {"assets/J_stamp_exchange.png", "ใช้แสตมป์", "stampchange"},
            {"assets/J_pay_transfer.png", "โอนแสตมป์", "stampchange_transfer"},
            {"assets/J_stamp_book_2.png", dict("menu_stamp_book"), "stampbook"},
            {"assets/J_stamp_qr_cut.png", "สร้าง QR ตัดแสตมป์", "create_qr_cut_stamp"},
        };
        // Two tiles side by side per row, as on the other hub pages.
        for (int i = 0; i < 4; ++i) {
            const Tile& tile = tiles[i];
            const double cx = i % 2 == 0 ? conW * 0.28 : conW * 0.72;
            const double cy = top + 95 + (i / 2) * 150;
            auto* icon = group->add<eng::Image>(tile.icon, eng::BaseDir::Resource, 80, 80);
            icon->setName(std::string("tile:") + tile.page);
            icon->setPosition(cx, cy);
            const std::string page = tile.page;
            icon->addTouchListener([this, guard = guard(), page](const eng::TouchEvent& e) {
                if (e.phase == eng::TouchPhase::Began && guard.alive()) arranger().gotoPage(page);
                return true;
            });
            addLabel(*group, tile.caption, cx, cy + 58, 20, eng::colors::black, false,
                     eng::TextAlign::Center);
        }

        addBottomBar(*group, context(), "a_vouchers", kBottomBarHeight, 80, 25);
        return group;
    }
};

}  // namespace

std::unique_ptr<Page> newAStamp(PageContext& context) { return std::make_unique<AStampPage>(context); }

}  // namespace velora::pages
