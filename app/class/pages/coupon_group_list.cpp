#include "class/pages/coupon_group_list.h"

#include "class/pages/coupon_frame.h"
#include "class/pages/stamp_frame.h"
#include "lib/json_read.h"
#include "lib/kit/palette.h"
#include "member_app.h"

namespace velora::coupons {

namespace {

void renderGroupRow(const eng::RowRenderEvent& e, const nlohmann::json& group);

class GroupListPage final : public Page {
public:
    GroupListPage(PageContext& context, GroupListLook look) : Page(context), look_(std::move(look)) {}

    std::unique_ptr<eng::Group> create(double x, double top) override {
        if (look_.dismissKeyboard) app().clearKeyboardFocus();
        frame_ = openCouponFrame(x, top, look_.headingOnList ? "" : look_.heading, look_.barHeight,
                                 look_.gold ? kit::kGold : kit::kStoreRed);
        kit::addBarLink(*frame_.bar, context(), look_.leftLabel, kit::BarSide::Left, look_.leftPage);
        if (!look_.rightLabel.empty())
            kit::addBarLink(*frame_.bar, context(), look_.rightLabel, kit::BarSide::Right, look_.rightPage);
        api().List_Coupon_Sum(
            {{"memberid", myapp.MemberInfo.id}}, [this](const ApiReply& reply) { onGroups(reply); }, guard());
        return std::move(frame_.group);
    }

private:
    void onGroups(const ApiReply& reply) {
        // A reply carrying `status` is the server's (or the client's) failure record, even
        // when it brings data beside it.
        if (!reply || !reply->is_array()) {
            kit::addNote(*frame_.content, "คุณยังไม่มีคูปอง", frame_.listTop, frame_.listBottom);
            return;
        }
        if (look_.headingOnList) frame_.heading->setText(look_.heading);
        kit::addRecordList(
            *frame_.content, "groupList", *reply, frame_.listTop, frame_.listBottom, kRowHeight,
            renderGroupRow,
            [this](const nlohmann::json& group) {
                jvar.*look_.handOver = jr::asText(group, "id");
                arranger().gotoPage(look_.nextPage);
            },
            guard());
    }

    GroupListLook look_;
    CouponFrame frame_;
};

void renderGroupRow(const eng::RowRenderEvent& e, const nlohmann::json& group) {
    const double width = e.width - 2 * kRowInset;
    kit::addLine(*e.row, "คูปองกลุ่ม : " + shown(group, "cpname"), kRowInset, kRowLineY[0], width, 1, 19,
                 eng::colors::black, true)
        ->setName("groupName");
    kit::addLine(*e.row, "ราคา : " + shown(group, "price"), kRowInset, kRowLineY[1], width, 1, 17,
                 kit::kNoteGrey);
    kit::addLine(*e.row, "จำนวน : " + shown(group, "amount"), kRowInset, kRowLineY[2], width, 1, 17,
                 kit::kNoteGrey)
        ->setName("groupAmount");
    addRowRule(e);
}

}  // namespace

std::unique_ptr<Page> newGroupList(PageContext& context, GroupListLook look) {
    return std::make_unique<GroupListPage>(context, std::move(look));
}

}  // namespace velora::coupons
