/*
 * Fills a coupon frame with the member's coupon groups and, when a row is released, stores that
 * group's id and moves to the next page. create() lays out the frame and its bar links and starts
 * the List_Coupon_Sum request, whose callback, onGroups(), draws either a note or the rows. Both
 * work on frame_, whose plain pointers still lead to the heading and content after the group
 * itself has gone to the caller. What differs between page ids comes in through look_.
 */
#include "class/pages/coupon_group_list.h"

#include "class/pages/coupon_frame.h"
#include "class/pages/coupon_records.h"
#include "lib/json_read.h"
#include "lib/kit/bars.h"
#include "lib/kit/note.h"
#include "lib/kit/palette.h"
#include "lib/kit/record_list.h"
#include "lib/kit/text.h"
#include "lib/list_records.h"
#include "member_app.h"

namespace velora::coupons {

namespace {

void renderGroupRow(const eng::RowRenderEvent& e, const CouponGroupRecord& group);

class GroupListPage final : public Page {
public:
    GroupListPage(PageContext& context, GroupListLook look) : Page(context), look_(std::move(look)) {}

    std::unique_ptr<eng::Group> create(double x, double top) override {
        if (look_.dismissKeyboard) app().clearKeyboardFocus();
        // With headingOnList the frame opens with an empty heading, which onGroups() fills when
        // groups arrive.
        frame_ = openCouponFrame(context(), x, top, look_.headingOnList ? "" : look_.heading, look_.barHeight,
                                 look_.gold ? kit::kGold : kit::kStoreRed);
        kit::addBarLink(*frame_.bar, context(), look_.leftLabel, kit::BarSide::Left, look_.leftPage);
        if (!look_.rightLabel.empty())
            kit::addBarLink(*frame_.bar, context(), look_.rightLabel, kit::BarSide::Right, look_.rightPage);
        readRecords<CouponGroupRecord>(
            api(), "List_Coupon_Sum", {{"memberid", myapp.MemberInfo.id}}, couponGroupRecord,
            [this](std::optional<std::vector<CouponGroupRecord>> groups) { onGroups(std::move(groups)); },
            guard());
        // The caller owns the group from here on and frame_.group is left null, so onGroups() goes
        // through the heading and content pointers instead.
        return std::move(frame_.group);
    }

private:
    void onGroups(std::optional<std::vector<CouponGroupRecord>> groups) {
        // A reply carrying `status` is the server's (or the client's) failure record, even
        // when it brings data beside it.
        if (!groups) {
            kit::addNote(*frame_.content, "คุณยังไม่มีคูปอง", frame_.listTop, frame_.listBottom);
            return;
        }
        if (look_.headingOnList) frame_.heading->setText(look_.heading);
        kit::addListOf<CouponGroupRecord>(
            *frame_.content, "groupList", std::move(*groups), frame_.listTop, frame_.listBottom, kRowHeight,
            renderGroupRow,
            [this](const CouponGroupRecord& group) {
                // Each look must set handOver, which is null by default. The id is stored before
                // the page change because the next page reads it: "coupon_multi" fills
                // jvar.coupon_multi_id, which the picker page sends as `couponid` when it is
                // created.
                jvar.*look_.handOver = group.id;
                arranger().gotoPage(look_.nextPage);
            },
            guard());
    }

    GroupListLook look_;
    CouponFrame frame_;
};

void renderGroupRow(const eng::RowRenderEvent& e, const CouponGroupRecord& group) {
    const double width = e.width - 2 * kRowInset;
    kit::addLine(*e.row, "คูปองกลุ่ม : " + shownText(group.name), kRowInset, kRowLineY[0], width, 1, 19,
                 eng::colors::black, true)
        ->setName("groupName");
    kit::addLine(*e.row, "ราคา : " + shownText(group.price), kRowInset, kRowLineY[1], width, 1, 17,
                 kit::kNoteGrey);
    kit::addLine(*e.row, "จำนวน : " + shownText(group.amount), kRowInset, kRowLineY[2], width, 1, 17,
                 kit::kNoteGrey)
        ->setName("groupAmount");
    addRowRule(e);
}

}  // namespace

std::unique_ptr<Page> newGroupList(PageContext& context, GroupListLook look) {
    return std::make_unique<GroupListPage>(context, std::move(look));
}

}  // namespace velora::coupons
