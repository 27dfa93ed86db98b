/*
 * Lets one request run at a time through a flag that copies and callbacks share.
 */
#include "lib/kit/one_request.h"

#include "lib/json_read.h"

namespace velora::kit {

bool succeeded(const ApiReply& reply) { return reply && jr::statusIs(*reply, "success"); }

bool OneRequest::send(const std::function<void(ApiCallback answer)>& start, ApiCallback answered) {
    if (!begin()) return false;
    start(answer(std::move(answered)));
    return true;
}

bool OneRequest::begin() {
    if (*onItsWay_) return false;
    *onItsWay_ = true;
    return true;
}

ApiCallback OneRequest::answer(ApiCallback answered) const {
    // Captures the shared flag, not `this`, so the object may go first. Clearing it before
    // `answered` lets that callback send again.
    return [onItsWay = onItsWay_, answered = std::move(answered)](const ApiReply& reply) {
        *onItsWay = false;
        if (answered) answered(reply);
    };
}

}  // namespace velora::kit
