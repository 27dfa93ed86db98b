// The pieces the merchant pages share: the customer's account line, the confirmation
// number with its field, the "ตกลง" / "ยกเลิก" pair of the two confirming pages, and the
// collection itself: the one StampTransfer that moves a customer's stamps to a shop, sent
// once however often "ตกลง" is pressed while it is on its way.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "class/arranger.h"
#include "engine/display.h"
#include "engine/widget.h"
#include "lib/confirmation_number.h"
#include "lib/form_body.h"
#include "lib/kit/one_request.h"

namespace velora::merchant {

// Where every merchant page goes back to.
inline constexpr const char* kMenuPage = "a_market";

// "บัญชีลูกค้า : " and the customer's member id, centred on one line at `y` (a longer id
// ends in "…").
eng::Text* addAccountLine(eng::Group& parent, const std::string& customerId, double y);

// "หมายเลขยืนยัน : " and the number at `y`, and under it the centred number field with
// the placeholder "ใส่หมายเลขยืนยัน", which is returned.
eng::TextField* addConfirmation(eng::Group& parent, const ConfirmationNumber& number, double y);

// "ตกลง" at `y` running `onOk`, and under it "ยกเลิก", which goes to the merchant menu.
eng::Button* addOkAndCancel(eng::Group& parent, PageContext& context, double y, std::function<void()> onOk);

// One collection of a page: StampTransfer with `fields` as the page's one request, never
// a second one while the first is on its way. On "success" the success alert shows,
// `remember` stores what the receipt shows and the receipt page opens (also when the member
// has left the page in the meantime: the stamps have moved). Any other answer, an
// undecodable one included, shows the refusal alert, stores nothing and lets "ตกลง" send
// again. False (nothing sent) while an earlier transfer of this page is on its way.
bool collect(PageContext& context, kit::OneRequest& request, Fields fields, std::function<void()> remember);

}  // namespace velora::merchant
