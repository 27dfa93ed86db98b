// The phone around the app: back key, exit, addresses opened outside, push delivery.
#include "engine/system.h"

#include <gtest/gtest.h>

#include "engine/console.h"
#include "engine/loop.h"
#include "engine/push.h"

using namespace eng;

// Three listeners are added in the order app, page, gone. Newest first, a press should meet gone,
// page, app, but the owner of gone is destroyed before it. Page returns false, so the press falls
// through to app, which returns true and ends it.
TEST(System, BackKeyGoesToTheNewestListenerUntilOneHandlesIt) {
    System system("android", std::make_unique<RecordingUrlOpener>());
    std::vector<std::string> order;
    system.addBackListener([&] {
        order.push_back("app");
        return true;
    });
    const int page = system.addBackListener([&] {
        order.push_back("page");
        return false;
    });
    auto scene = std::make_unique<Lifetime>();
    system.addBackListener(
        [&] {
            order.push_back("gone");
            return true;
        },
        scene->guard());
    // The guarded listener was never removed by id, so the end of its guard's owner alone must
    // silence it. If it still ran, its true would stop the press before page and app.
    scene.reset();

    EXPECT_TRUE(system.pressBack());
    EXPECT_EQ(order, (std::vector<std::string>{"page", "app"}));
    // Removal goes by the id that addBackListener returned. With page gone the same press reaches
    // app directly, and the order is cleared first so only this press is recorded.
    system.removeBackListener(page);
    order.clear();
    EXPECT_TRUE(system.pressBack());
    EXPECT_EQ(order, std::vector<std::string>{"app"});

    System ios("ios");
    EXPECT_FALSE(ios.pressBack()) << "no listener: the shell's own back action runs";
}

// Both calls are made twice on purpose: a repeated exit notice or request must not run the
// listener or the shell's handler again, so each counter stops at 1.
TEST(System, ExitListenersRunOnceAndAnExitRequestReachesTheShell) {
    System system("android", std::make_unique<RecordingUrlOpener>());
    int closed = 0, requested = 0;
    system.addExitListener([&] { ++closed; });
    system.setExitRequestHandler([&] { ++requested; });
    system.notifyExit();
    system.notifyExit();
    system.requestExit();
    system.requestExit();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(requested, 1);
    EXPECT_TRUE(system.exitRequested());
}

TEST(System, OpensOnlyOutsideAddressesOfKnownKinds) {
    auto recorder = std::make_unique<RecordingUrlOpener>();
    // The raw pointer is taken before the move because the system owns the opener from then on; it
    // can be read as long as the system lives.
    auto* opened = recorder.get();
    System system("android", std::move(recorder));
    console::Capture console;
    for (const char* ok :
         {"https://play.example/store/apps/details?id=x&y=1", "HTTP://a.b/", "tel:021234567"})
        EXPECT_TRUE(system.openURL(ok)) << ok;
    // The address with the line feed starts like an accepted one, so it is the control character
    // inside it that must get it refused.
    for (const char* refused :
         {"--help", "file:///etc/passwd", "javascript:alert(1)", "", "https://a/\nb", "/bin/sh"})
        EXPECT_FALSE(system.openURL(refused)) << refused;
    // Only the three accepted addresses may reach the opener; a refused one that was still passed
    // on would raise this count.
    EXPECT_EQ(opened->opened.size(), 3u);
    EXPECT_TRUE(console.contains("open URL https://play.example/store/apps/details?id=x&y=1"));
    EXPECT_TRUE(console.contains("refused to open address"));
    for (const auto& line : console.lines())
        EXPECT_EQ(line.find('\n'), std::string::npos) << "an address from outside cannot add console lines";
    // The refused address is still logged, with its line feed written as the four characters \x0a,
    // so one address stays on one console line.
    EXPECT_TRUE(console.contains("https://a/\\x0ab"));
}

TEST(LocalPush, NotificationsReachTheHandlerLaterAndEarlyOnesWaitForStart) {
    ManualClock clock;
    Loop loop(clock);
    LocalPushService push(loop);
    std::vector<std::string> got;
    // With no handler yet, the loop turn that follows must neither lose this message nor fail; it
    // is kept until start() supplies one.
    push.deliver("before start", nlohmann::json{{"page", "news"}}, false);
    loop.advance(0);

    push.start("app-id", "project-id",
               [&](const std::string& message, const std::optional<nlohmann::json>& data, bool wasActive) {
                   got.push_back(message + (data ? " " + data->dump() : " -") +
                                 (wasActive ? " active" : " inactive"));
               });
    EXPECT_TRUE(got.empty()) << "never inside start()";
    // The activity flag is left out here, and the expected "active" below pins down its default.
    push.deliver("plain", std::nullopt);
    EXPECT_TRUE(got.empty()) << "never inside deliver()";
    // Handlers run only in this loop turn, the early message first and then the one delivered
    // after start().
    loop.advance(0);
    EXPECT_EQ(got, (std::vector<std::string>{"before start {\"page\":\"news\"} inactive", "plain - active"}));
    EXPECT_EQ(push.appId(), "app-id");
}

TEST(LocalPush, ANotificationOnItsWayWhenTheServiceGoesIsDropped) {
    ManualClock clock;
    Loop loop(clock);
    int heard = 0;
    auto push = std::make_unique<LocalPushService>(loop);
    push->start("app-id", "project-id",
                [&](const std::string&, const std::optional<nlohmann::json>&, bool) { ++heard; });
    push->deliver("late", std::nullopt);
    // The service dies while its delivery is still queued in the loop, which outlives it. The turn
    // after this must drop the delivery instead of calling into the destroyed service.
    push.reset();
    loop.advance(0);
    EXPECT_EQ(heard, 0);
}
