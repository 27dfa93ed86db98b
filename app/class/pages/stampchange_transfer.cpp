// class.stampchange_transfer, the page "stampchange_transfer": the member picks the stamp
// type to give and scans the recipient's member QR code.
#include "class/myapp.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "lib/json_read.h"
#include "lib/jvar.h"
#include "lib/lib_api.h"
#include "member_app.h"

namespace velora::pages {

namespace {

using namespace stamps;

// Passes two values to the accept page through jvar: the stamp type picked from the list, then the
// scanned member id.
class StampchangeTransferPage final : public ListPage {
public:
    using ListPage::ListPage;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        // Forgets the type chosen on an earlier visit, so only a pick made on this one can be
        // passed on.
        jvar.transfer_select_stamp.reset();
        app().clearKeyboardFocus();
        auto group = openListFrame(x, top, "เกิดปัญหาด้านเวลา กรุณาลองใหม่ในภายหลัง");
        kit::addBottomBar(*group, context(), "A_Stamp", kBottomBarHeight, 80, 25);
        api().GetStampSum(
            {{"memberid", myapp.MemberInfo.id}}, [this](const ApiReply& reply) { onBalances(reply); },
            guard());
        return group;
    }

private:
    void onBalances(const ApiReply& reply) {
        // Replaces the opening text as soon as an answer arrives, whatever it holds; the reply
        // goes unchecked to addBalanceChoice.
        header_->setText("เลือกชนิดแสตมป์ แล้วแสกน QR CODE ของผู้รับ");
        addBalanceChoice(
            *content_, runtime(), reply, top_, "คุณยังไม่มีแสตมป์",
            [this](const nlohmann::json& record) { pick(record); }, guard());
    }

    // The type is stored before the scanner opens because the accept page needs it. After a
    // cancelled scan the list stays, and another pick overwrites the type.
    void pick(const nlohmann::json& record) {
        jvar.transfer_select_stamp = jr::asText(record, "StampID");
        kit::openMemberScanner(
            app(), runtime(),
            [this](const std::string& id) {
                // Must be set before gotoPage, since the next page reads it while building itself.
                jvar.get_qr_stamp = id;
                arranger().gotoPage("stampchange_transfer_accept");
            },
            [this](const eng::ScanError&) { app().alert("ยกเลิก", "ยกเลิกโดยผู้ใช้", {"OK"}); }, guard());
    }
};

}  // namespace

std::unique_ptr<Page> newStampchangeTransfer(PageContext& context) {
    return std::make_unique<StampchangeTransferPage>(context);
}

}  // namespace velora::pages
