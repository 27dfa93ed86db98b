/*
 * Passes locally created notifications to the app's handler through the loop. Those delivered
 * before start() are kept in waiting_ and handed over in their order of arrival once a handler is
 * set.
 */
#include "engine/loop.h"
#include "engine/push.h"

namespace eng {

LocalPushService::LocalPushService(Loop& loop) : loop_(loop) {}

void LocalPushService::start(std::string appId, std::string projectId, PushHandler handler) {
    appId_ = std::move(appId);
    projectId_ = std::move(projectId);
    handler_ = std::move(handler);
    auto waiting = std::move(waiting_);
    // A moved-from vector has no specified contents, so it is emptied explicitly.
    waiting_.clear();
    for (auto& notification : waiting) handOver(std::move(notification));
}

void LocalPushService::deliver(std::string message, std::optional<nlohmann::json> additionalData,
                               bool wasActive) {
    Notification notification{std::move(message), std::move(additionalData), wasActive};
    if (!started()) {
        waiting_.push_back(std::move(notification));
        return;
    }
    handOver(std::move(notification));
}

void LocalPushService::handOver(Notification notification) {
    loop_.post(
        [this, n = std::move(notification)] {
            // The handler is read when the loop runs this, so a later start() decides who receives
            // it.
            if (handler_) handler_(n.message, n.data, n.wasActive);
        },
        lifetime_.guard());
}

}  // namespace eng
