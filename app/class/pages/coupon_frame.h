// What the coupon pages have of their own: the white page with its 45-unit header band and
// one bold heading over the kit's button bar, the line places of the 85-unit rows, and the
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
#include "lib/kit/bars.h"
#include "lib/kit/button.h"
#include "lib/kit/note.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"
#include "lib/kit/text.h"
#include "lib/lib_api.h"

namespace velora::coupons {

inline constexpr double kHeaderBand = 45;
inline constexpr double kRowHeight = 85;
inline constexpr double kBarHeight = kit::kButtonBarHeight;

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
CouponFrame openCouponFrame(const PageContext& context, double x, double top, const std::string& heading,
                            double barHeight = kBarHeight, eng::Color band = kit::kStoreRed,
                            bool withBand = true);

// The three line places of an 85-unit row and the thin rule under it.
inline constexpr double kRowLineY[3] = {18, 43, 67};
inline constexpr double kRowInset = 12;

// One side of a row line that two texts share.
struct LineSide {
    std::string text;
    double size;
    eng::Color color;
    bool bold = false;
    std::string name = {};
};
// Two texts on one row line between `left` and `right`, the first aligned left and the
// second right. Each gets the width it needs when both fit; when they do not, a date's
// fraction of a second (".000000", which says nothing to a member) is dropped, and what is
// still too long shares the line in proportion to what each needs, cut with "…".
std::pair<eng::Text*, eng::Text*> addLinePair(eng::Group& row, double y, double left, double right,
                                              LineSide first, LineSide second);
// A date and time without the fraction of its seconds ("2027-01-31 23:59:59.000000" reads
// "2027-01-31 23:59:59"); any other text as it is.
std::string withoutSecondFraction(const std::string& text);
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

// Sends `couponNumbers` with the scanned `code` for the member; `answered` gets the reply
// (kit::succeeded tells a use or transfer made).
void sendCouponAction(Api& api, const CouponAction& action, const std::string& couponNumbers,
                      const std::string& code, ApiCallback answered);

// The alert of a use or transfer the server did not accept.
void alertCouponFailure(MemberApp& app);

}  // namespace velora::coupons
