/*
 * Holds what the coupon pages share: the page skeleton, the layout of list rows and the sending of
 * a coupon action. `openCouponFrame` stacks background, optional heading band, content group and
 * bar, and reports the space left for a list as `listTop` to `listBottom`. Callers fill `content`
 * and `bar` afterwards. The row helpers work on one row at a time and keep no state between calls.
 */
#include "class/pages/coupon_frame.h"

#include <regex>

#include "lib/json_read.h"
#include "lib/kit/palette.h"
#include "lib/kit/text.h"
#include "member_app.h"

namespace velora::coupons {

CouponFrame openCouponFrame(const PageContext& context, double x, double top, const std::string& heading,
                            double barHeight, eng::Color band, bool withBand) {
    CouponFrame frame;
    frame.group = kit::newPageGroup(context, x);
    frame.top = top;
    frame.background = kit::addPageBackground(*frame.group, top, eng::colors::white);
    frame.listTop = top;
    if (withBand) {
        auto* strip = frame.group->add<eng::Rectangle>(conW, kHeaderBand);
        strip->setName("headerBand");
        strip->setAnchor(0, 0);
        strip->setPosition(0, top);
        strip->setFill(band);
        strip->setHitTestable(true);
        frame.heading = kit::addLine(*frame.group, heading, conW / 2.0, top + kHeaderBand / 2, conW - 20, 1,
                                     20, eng::colors::white, true, eng::TextAlign::Center);
        frame.heading->setName("heading");
        // Without the band the list starts at `top` itself and `heading` is not set here.
        frame.listTop = top + kHeaderBand;
    }
    // The content group takes its place before the bar is added, so whatever callers put in it
    // later still lies beneath the bar.
    frame.content = frame.group->add<eng::Group>();
    frame.listBottom = conH - barHeight;

    frame.bar = kit::addButtonBar(*frame.group, barHeight, band);
    return frame;
}

// Cuts the fraction only after a full clock time: "9:05:07.250" becomes "9:05:07", while "9:05.5"
// stays as it is.
std::string withoutSecondFraction(const std::string& text) {
    static const std::regex clockFraction(R"((\d{1,2}:\d{2}:\d{2})\.\d+)");
    return std::regex_replace(text, clockFraction, "$1");
}

std::pair<eng::Text*, eng::Text*> addLinePair(eng::Group& row, double y, double left, double right,
                                              LineSide first, LineSide second) {
    constexpr double kBetween = 8;
    const double room = right - left - kBetween;
    auto* a = kit::addLabel(row, first.text, left, y, first.size, first.color, first.bold);
    auto* b = kit::addLabel(row, second.text, right, y, second.size, second.color, second.bold,
                            eng::TextAlign::Right);
    // The fraction of a second is given up only when the two texts do not fit at their natural
    // widths. The widths are measured again below, after this change.
    if (a->width() + b->width() > room) b->setText(withoutSecondFraction(second.text));
    const double needA = a->width() + 1, needB = b->width() + 1;
    double widthA = needA, widthB = needB;
    if (needA + needB > room) {
        // Both lines shrink in proportion to their need. With left 10 and right 210 the room is
        // 192; needs of 150 and 90 then get 192 * 150 / 240 = 120 and 72.
        widthA = room * needA / (needA + needB);
        widthB = room - widthA;
    } else {
        widthB = room - needA;  // the second takes the rest: it is right-aligned there
    }
    a->fitLines(widthA, 1);
    b->fitLines(widthB, 1);
    a->setName(first.name);
    b->setName(second.name);
    return {a, b};
}

void addRowRule(const eng::RowRenderEvent& e) {
    auto* rule = e.row->add<eng::Rectangle>(e.width - 2 * kRowInset, 1);
    rule->setAnchor(0, 0);
    // One unit up from the bottom, so that the rule lies inside its own row.
    rule->setPosition(kRowInset, e.height - 1);
    rule->setFill(kit::kRowLine);
}

std::string shown(const nlohmann::json& record, std::string_view key) {
    return jr::asText(record, key).value_or("");
}

// One function serves every action: `codeField` names the field that carries the scanned code, and
// `send` is the `Api` method to call.
void sendCouponAction(Api& api, const CouponAction& action, const std::string& couponNumbers,
                      const std::string& code, ApiCallback answered) {
    Fields fields{{"memberid", myapp.MemberInfo.id}, {"couponid", couponNumbers}, {action.codeField, code}};
    (api.*action.send)(std::move(fields), std::move(answered), {});
}

// Takes the app rather than a page, so it can be called after the page that sent the request has
// gone.
void alertCouponFailure(MemberApp& app) { app.alert("มีบางอย่างผิดพลาด", "โปรดตรวจสอบคูปอง", {"OK"}); }

}  // namespace velora::coupons
