// One request at a time: what a member sends with a tap goes once while it is on its way,
// however often the tap comes. Its answer is told wherever the member has gone meanwhile
// (the callbacks hold no page), and what follows it runs only while the page manager lives
// (kit::linkTo). Only "success" is success.
#pragma once

#include <functional>
#include <memory>

#include "class/arranger.h"
#include "lib/kit/bars.h"
#include "lib/lib_api.h"

namespace velora::kit {

// True only for a reply whose `status` is exactly "success": a refusal, a record without a
// status and a reply that could not be read are not.
bool succeeded(const ApiReply& reply);

// The one request of a page (or scene) that may be on its way. Copies share it, so a
// callback or a page that is being left can still end it.
class OneRequest {
public:
    bool onItsWay() const { return *onItsWay_; }

    // Starts a request unless one is on its way (false then, and nothing is sent): `start`
    // gets the callback to hand to the service call. When the answer comes, the request is
    // over and `answered` gets the reply.
    bool send(const std::function<void(ApiCallback answer)>& start, ApiCallback answered);

    // For a flow whose request follows another step (the gift voucher's scan): begin()
    // takes the request (false while one is on its way), end() gives it back when the flow
    // stops before sending, and answer() makes the callback that gives it back and answers.
    bool begin();
    void end() { *onItsWay_ = false; }
    ApiCallback answer(ApiCallback answered) const;

private:
    std::shared_ptr<bool> onItsWay_ = std::make_shared<bool>(false);
};

}  // namespace velora::kit
