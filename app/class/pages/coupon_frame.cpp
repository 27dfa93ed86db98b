#include "class/pages/coupon_frame.h"

#include "class/pages/page_frame.h"
#include "class/pages/stamp_frame.h"
#include "lib/json_read.h"
#include "lib/kit/palette.h"
#include "member_app.h"

namespace velora::coupons {

namespace {

constexpr double kBarButtonWidth = 130;
constexpr double kBarButtonHeight = 35;
constexpr double kBarRowPitch = 48;

const std::string& fontFor(bool bold) { return bold ? myapp.mainFontBold : myapp.mainFont; }

}  // namespace

CouponFrame openCouponFrame(double x, double top, const std::string& heading, double barHeight,
                            eng::Color band, bool withBand) {
    CouponFrame frame;
    frame.group = pages::newPageGroup(x);
    frame.top = top;
    frame.background = pages::addPageBackground(*frame.group, top, eng::colors::white);
    frame.listTop = top;
    if (withBand) {
        auto* strip = frame.group->add<eng::Rectangle>(conW, kHeaderBand);
        strip->setName("headerBand");
        strip->setAnchor(0, 0);
        strip->setPosition(0, top);
        strip->setFill(band);
        strip->setHitTestable(true);
        frame.heading = addLine(*frame.group, heading, conW / 2.0, top + kHeaderBand / 2, conW - 20, 1, 20,
                                eng::colors::white, true, eng::TextAlign::Center);
        frame.heading->setName("heading");
        frame.listTop = top + kHeaderBand;
    }
    frame.content = frame.group->add<eng::Group>();
    frame.listBottom = conH - barHeight;

    frame.bar = frame.group->add<eng::Group>();
    frame.bar->setName("bottomBar");
    auto* fill = frame.bar->add<eng::Rectangle>(conW, barHeight);
    fill->setAnchor(0, 0);
    fill->setPosition(0, conH - barHeight);
    fill->setFill(band);
    fill->setHitTestable(true);
    return frame;
}

eng::Button* addBarButton(eng::Group& bar, const std::string& label, BarSide side,
                          std::function<void()> onRelease, int row) {
    const double cx = side == BarSide::Left ? 8 + kBarButtonWidth / 2 : conW - 8 - kBarButtonWidth / 2;
    const double cy = conH - kBarHeight / 2 - row * kBarRowPitch;
    return stamps::addButton(bar, label, cx, cy, kBarButtonWidth, kBarButtonHeight, kit::kBarButtonShade,
                             std::move(onRelease), 4, 18);
}

eng::Button* addBarLink(CouponFrame& frame, PageContext& context, const std::string& label, BarSide side,
                        const std::string& page, int row) {
    Arranger* arranger = &context.arranger;
    const eng::Guard guard = arranger->guard();
    return addBarButton(
        *frame.bar, label, side,
        [arranger, guard, page] {
            if (guard.alive()) arranger->gotoPage(page);
        },
        row);
}

eng::Button* addPageButton(eng::Group& parent, const std::string& label, double cx, double cy,
                           std::function<void()> onRelease) {
    return stamps::addButton(parent, label, cx, cy, 160, 40, kit::kStoreRed, std::move(onRelease), 6, 20);
}

eng::Text* addNote(const CouponFrame& frame, const std::string& text) {
    auto* note = addLine(*frame.content, text, conW / 2.0, (frame.listTop + frame.listBottom) / 2, conW - 30,
                         2, 24, kit::kNoteGrey, true, eng::TextAlign::Center);
    note->setName("note");
    return note;
}

eng::Text* addLine(eng::Group& parent, const std::string& text, double x, double y, double width, int lines,
                   double size, eng::Color color, bool bold, eng::TextAlign align) {
    auto* line = parent.add<eng::Text>(text, fontFor(bold), size);
    line->setColor(color);
    line->setAlign(align);
    line->fitLines(width, lines);
    line->setAnchor(align == eng::TextAlign::Left ? 0 : align == eng::TextAlign::Right ? 1 : 0.5, 0.5);
    line->setPosition(x, y);
    return line;
}

void addRowRule(const eng::RowRenderEvent& e) {
    auto* rule = e.row->add<eng::Rectangle>(e.width - 2 * kRowInset, 1);
    rule->setAnchor(0, 0);
    rule->setPosition(kRowInset, e.height - 1);
    rule->setFill(kit::kRowLine);
}

std::string shown(const nlohmann::json& record, std::string_view key) {
    return jr::asText(record, key).value_or("");
}

void sendCouponAction(Api& api, const CouponAction& action, const std::string& couponNumbers,
                      const std::string& code, std::function<void(bool success)> done) {
    Fields fields{{"memberid", myapp.MemberInfo.id}, {"couponid", couponNumbers}, {action.codeField, code}};
    (api.*action.send)(
        std::move(fields),
        [done = std::move(done)](const ApiReply& reply) { done(reply && jr::statusIs(*reply, "success")); },
        {});
}

void alertCouponFailure(MemberApp& app) { app.alert("มีบางอย่างผิดพลาด", "โปรดตรวจสอบคูปอง", {"OK"}); }

}  // namespace velora::coupons
