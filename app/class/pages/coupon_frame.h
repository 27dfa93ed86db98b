// The pieces every coupon page is built from: the white page with its 45-unit header band
// and one bold heading, the bottom bar that holds the page's buttons, the 85-unit table rows
// whose lines are cut to their room with "…", the note in the middle of the page, and the
// two coupon actions (use at a shop, give to a member) that the confirmations send.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "class/arranger.h"
#include "class/myapp.h"
#include "engine/color.h"
#include "engine/display.h"
#include "engine/widget.h"
#include "lib/jvar.h"
#include "lib/kit/palette.h"
#include "lib/lib_api.h"

namespace velora::coupons {

inline constexpr double kHeaderBand = 45;
inline constexpr double kRowHeight = 85;
inline constexpr double kBarHeight = 50;

// A coupon page laid out under the navigation bar: the white page, the header band with
// its heading, `content` for what the replies bring, and the bottom bar on top of it all.
struct CouponFrame {
    std::unique_ptr<eng::Group> group;
    eng::Rectangle* background = nullptr;  // the white page (a keyboard lift catches its touches)
    eng::Text* heading = nullptr;
    eng::Group* content = nullptr;
    eng::Group* bar = nullptr;
    double top = 0;         // the navigation bar's foot
    double listTop = 0;     // under the header band
    double listBottom = 0;  // over the bottom bar
};

// `band` colours the header band and the bottom bar; `withBand` false leaves the header
// band out (the list then starts right under the navigation bar).
CouponFrame openCouponFrame(double x, double top, const std::string& heading, double barHeight = kBarHeight,
                            eng::Color band = kit::kStoreRed, bool withBand = true);

enum class BarSide { Left, Right };

// A button in the bottom bar, `row` 0 at its foot and 1 above it (the picker's two rows).
eng::Button* addBarButton(eng::Group& bar, const std::string& label, BarSide side,
                          std::function<void()> onRelease, int row = 0);
// A bar button that goes to `page` (through the page manager, while it lives).
eng::Button* addBarLink(CouponFrame& frame, PageContext& context, const std::string& label, BarSide side,
                        const std::string& page, int row = 0);

// A button on the page itself (the confirmations' "ตกลง").
eng::Button* addPageButton(eng::Group& parent, const std::string& label, double cx, double cy,
                           std::function<void()> onRelease);

// A grey bold note in the middle of the list's room.
eng::Text* addNote(const CouponFrame& frame, const std::string& text);

// One line of a row or a page: the text anchored at (x, y) by its left, centre or right,
// given `width` and at most `lines` lines; a longer text ends in "…".
eng::Text* addLine(eng::Group& parent, const std::string& text, double x, double y, double width, int lines,
                   double size, eng::Color color, bool bold = false,
                   eng::TextAlign align = eng::TextAlign::Left);

// The three line places of an 85-unit row and the thin rule under it.
inline constexpr double kRowLineY[3] = {18, 43, 67};
inline constexpr double kRowInset = 12;
// The share of a row line that its short left half (a price, a code) gets beside a date.
inline constexpr double kShortPart = 0.36;
void addRowRule(const eng::RowRenderEvent& e);

// A field of a server record shown as text: texts as they came, numbers in plain decimal,
// anything else empty.
std::string shown(const nlohmann::json& record, std::string_view key);

// What a confirmation sends: the operation and the field that carries the scanned code.
struct CouponAction {
    void (Api::*send)(Fields, ApiCallback, eng::Guard);
    const char* codeField;
};
inline const CouponAction kUseAtShop{&Api::UsesCoupon, "servicepoint"};
inline const CouponAction kGiveToMember{&Api::CouponTransfer, "to_memberid"};

// Sends `couponNumbers` with the scanned `code` for the member; `done` gets whether the
// server answered "success" (an undecodable reply or a failure record is not).
void sendCouponAction(Api& api, const CouponAction& action, const std::string& couponNumbers,
                      const std::string& code, std::function<void(bool success)> done);

// The alert of a use or transfer the server did not accept.
void alertCouponFailure(MemberApp& app);

}  // namespace velora::coupons
