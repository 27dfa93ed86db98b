// Push notifications: the app starts the service with its identifiers and a handler. We
// have no push network, so notifications arrive locally (the automation "push" command).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/lifetime.h"

namespace eng {

class Loop;

using PushHandler = std::function<void(const std::string& message,
                                       const std::optional<nlohmann::json>& additionalData, bool wasActive)>;

class PushService {
public:
    virtual ~PushService() = default;
    virtual void start(std::string appId, std::string projectId, PushHandler handler) = 0;
    virtual bool started() const = 0;
};

class LocalPushService final : public PushService {
public:
    explicit LocalPushService(Loop& loop);

    void start(std::string appId, std::string projectId, PushHandler handler) override;
    bool started() const override { return static_cast<bool>(handler_); }
    const std::string& appId() const { return appId_; }
    const std::string& projectId() const { return projectId_; }

    // A notification arriving: the handler runs on the next loop pass. One that arrives
    // before start() waits and is handed over once the service starts, as a phone keeps
    // the notification that launched the app.
    void deliver(std::string message, std::optional<nlohmann::json> additionalData, bool wasActive = true);

private:
    struct Notification {
        std::string message;
        std::optional<nlohmann::json> data;
        bool wasActive;
    };
    void handOver(Notification notification);

    Loop& loop_;
    std::string appId_;
    std::string projectId_;
    PushHandler handler_;
    std::vector<Notification> waiting_;
    Lifetime lifetime_;  // a notification still on its way when the service goes is dropped
};

}  // namespace eng
