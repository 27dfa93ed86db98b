// The fake HTTP client app tests rely on: it records, and answers, fails or holds each
// request in whatever order the test chooses.
#include "engine/fake_http.h"

#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/loop.h"
#include "engine/remote_image.h"
#include "support/loopback.h"

using namespace eng;

namespace {
// The body is ready-made form text, and the tests find a request again by its service field, so
// each body passed here starts with "service=". The "&" at the end is not part of the last value:
// "memberid=7&" reads back as "7".
HttpRequest formPost(const std::string& body) {
    return HttpRequest{"POST",
                       "http://svc/api/webservice.php",
                       {{"Content-Type", "application/x-www-form-urlencoded"}},
                       body};
}

// The order of the members matters. They are built from top to bottom and destroyed in reverse:
// the loop needs the clock, the files need the folder, and the client needs both the loop and the
// files.
struct FakeHttpTest : ::testing::Test {
    ManualClock clock;
    Loop loop{clock};
    testing_support::TempFolder data;
    Files files{data.path()};
    // The client gets the files as well as the loop because an answered download ends up on disk,
    // where the tests read it back through the same object.
    FakeHttpClient http{loop, &files};
};
}  // namespace

TEST_F(FakeHttpTest, RecordsRequestsAndAnswersThemInAnyOrder) {
    std::vector<std::string> got;
    http.request(formPost("service=CheckVersion&"),
                 [&](const HttpResponse& r) { got.push_back("v:" + r.body); });
    http.request(formPost("service=GetStampSum&memberid=7&"),
                 [&](const HttpResponse& r) { got.push_back("s:" + std::to_string(r.status) + r.body); });
    EXPECT_TRUE(got.empty()) << "nothing is answered until the test says so";
    ASSERT_EQ(http.pendingRequests().size(), 2u);

    const FakeRequest* sum = http.findService("GetStampSum");
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->field("memberid"), "7");
    EXPECT_EQ(sum->request.method, "POST");
    // The header was sent as "Content-Type", so finding it in lower case shows that the lookup
    // ignores case.
    EXPECT_EQ(findHeader(sum->request.headers, "content-type"), "application/x-www-form-urlencoded");

    // The newer request is answered first, and the expected list below has "s" before "v":
    // callbacks follow the order of the answers, not of the requests. Status 500 still reaches the
    // callback as an ordinary reply.
    EXPECT_TRUE(http.answer(sum->id, "[]", 500));
    EXPECT_TRUE(http.answerJson(http.findService("CheckVersion")->id, {{"status", "success"}}));
    EXPECT_EQ(got, (std::vector<std::string>{"s:500[]", "v:{\"status\":\"success\"}"}));
    EXPECT_FALSE(http.answer(sum->id, "again")) << "a request is answered once";
    EXPECT_TRUE(http.pendingRequests().empty());
    // An answered request leaves the pending list but stays in the record, so there are 0 pending
    // and 2 recorded.
    EXPECT_EQ(http.requests().size(), 2u);
    EXPECT_EQ(http.countService("GetStampSum"), 1u);
}

TEST_F(FakeHttpTest, AFoundRequestStaysReadableWhenItsAnswerStartsMoreRequests) {
    // The app chains calls: the answer to one sends the next ones.
    http.request(formPost("service=CheckVersion&"), [&](const HttpResponse&) {
        // This runs inside answer(), while the client is still busy with the first request. A
        // hundred new records are enough to make a plain growing array move its elements, which
        // would leave the pointer held by the test dangling.
        for (int i = 0; i < 100; ++i)
            http.request(formPost("service=GetImageUrl&n=" + std::to_string(i) + "&"), {});
    });
    const FakeRequest* first = http.findService("CheckVersion");
    ASSERT_NE(first, nullptr);
    // The id is copied before the answer, so the lookup afterwards does not depend on the pointer
    // that is being tested.
    const RequestId id = first->id;
    EXPECT_TRUE(http.answer(id, "{}"));
    EXPECT_EQ(first, http.byId(id)) << "the record did not move";
    EXPECT_EQ(first->field("service"), "CheckVersion");
    // The count is 100 and not 101, because the answered CheckVersion is no longer pending.
    EXPECT_EQ(http.pendingRequests().size(), 100u);
}

TEST_F(FakeHttpTest, FailureCancelAndDeadOwnerAreDistinct) {
    std::vector<std::string> got;
    auto record = [&](const char* tag) {
        // The tag is captured by value because the returned callback outlives this call of record;
        // got lives until the end of the test and can be shared by reference.
        return [&got, tag](const HttpResponse& r) {
            got.push_back(std::string(tag) + (r.networkError ? ":net:" + r.errorMessage : ":reply"));
        };
    };
    const RequestId failed = http.request(formPost("service=a&"), record("a"));
    const RequestId cancelled = http.request(formPost("service=b&"), record("b"));
    auto owner = std::make_unique<Lifetime>();
    // The guard ties the callback to owner: once the Lifetime is destroyed, the callback must not
    // run.
    const RequestId orphan = http.request(formPost("service=c&"), record("c"), owner->guard());

    EXPECT_TRUE(http.fail(failed, "refused"));
    EXPECT_TRUE(http.cancel(cancelled));
    // Cancelling ends the request without calling "b", so a late answer finds nothing to answer
    // and returns false.
    EXPECT_FALSE(http.answer(cancelled, "late"));
    owner.reset();
    // Unlike the cancelled request, this one is still open at the client, so answering it
    // succeeds. Only the callback is dropped, which is why "c" is missing from the list below.
    EXPECT_TRUE(http.answer(orphan, "late"));
    EXPECT_EQ(got, (std::vector<std::string>{"a:net:refused"}));
    EXPECT_EQ(http.byId(cancelled)->state, FakeRequest::State::Cancelled);
}

TEST_F(FakeHttpTest, AnsweredDownloadWritesTheFileAndAFailedOneLeavesNone) {
    std::vector<DownloadEvent> events;
    // Both downloads report to the same list, so it has to be cleared before the second one is
    // answered.
    auto listen = [&](const DownloadEvent& e) { events.push_back(e); };
    const RequestId ok =
        http.download({"GET", "http://img/1.png", {}, {}}, "1.png", BaseDir::Temporary, listen);
    const RequestId missing =
        http.download({"GET", "http://img/2.png", {}, {}}, "2.png", BaseDir::Temporary, listen);
    ASSERT_EQ(http.findByUrl("/2.png")->id, missing);

    EXPECT_TRUE(http.answerDownload(ok, "PNGDATA"));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].phase, DownloadEvent::Phase::Began);
    // The middle event carries the byte count, 7 being the length of "PNGDATA".
    EXPECT_EQ(events[1].bytesTransferred, 7);
    EXPECT_EQ(events[2].phase, DownloadEvent::Phase::Ended);
    EXPECT_FALSE(events[2].isError);
    EXPECT_EQ(events[2].path, files.path("1.png", BaseDir::Temporary)->string());
    EXPECT_EQ(files.read("1.png", BaseDir::Temporary), "PNGDATA");

    events.clear();
    // The return value says that the request was answered, not that the download worked. The 404
    // shows up in the last event instead, and the body "not found" must not be kept as the
    // picture.
    EXPECT_TRUE(http.answerDownload(missing, "not found", 404));
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(events.back().isError);
    EXPECT_EQ(events.back().status, 404);
    EXPECT_FALSE(files.exists("2.png", BaseDir::Temporary));
}

TEST_F(FakeHttpTest, ResponderAnswersOnTheNextLoopPassNotInsideTheCall) {
    // The returned value decides what happens to the request: a response is delivered through the
    // loop, with its first field true for a network failure, and nullopt leaves the request for
    // the test to answer.
    http.setResponder([](const FakeRequest& r) -> std::optional<HttpResponse> {
        if (r.field("service") == "CheckVersion")
            return HttpResponse{false, "", 200, {}, "{\"status\":\"success\"}"};
        if (r.field("service") == "down") return HttpResponse{true, "offline", 0, {}, ""};
        return std::nullopt;  // held for the test
    });
    std::vector<std::string> got;
    for (const char* service : {"CheckVersion", "down", "held"})
        http.request(formPost(std::string("service=") + service + "&"),
                     [&got, service](const HttpResponse& r) {
                         got.push_back(std::string(service) + (r.networkError ? "!" : "=" + r.body));
                     });
    // Even with a responder set, request() returns before its callback runs, so a caller can
    // finish its own set-up first.
    EXPECT_TRUE(got.empty());
    // Advancing by zero runs the waiting answers without moving the clock.
    loop.advance(0);
    EXPECT_EQ(got, (std::vector<std::string>{"CheckVersion={\"status\":\"success\"}", "down!"}));
    ASSERT_NE(http.findService("held", true), nullptr);
}

TEST_F(FakeHttpTest, RemoteImageCallsBackOnceTheFileIsThere) {
    std::vector<RemoteImage> got;
    loadRemoteImage(http, "http://store/velora/app/img/12.png", "12.png", BaseDir::Temporary,
                    [&](const RemoteImage& r) {
                        // The check sits inside the callback because the moment matters: the file
                        // must already be there when the callback hears of success.
                        EXPECT_EQ(files.exists(r.fileName, r.dir), r.ok);
                        got.push_back(r);
                    });
    loadRemoteImage(http, "http://store/velora/app/img/13.png", "13.png", BaseDir::Temporary,
                    [&](const RemoteImage& r) { got.push_back(r); });
    http.answerDownload(http.findByUrl("/12.png")->id, "img");
    http.fail(http.findByUrl("/13.png")->id, "reset");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].ok);
    EXPECT_EQ(got[0].fileName, "12.png");
    EXPECT_FALSE(got[1].ok);
    EXPECT_EQ(got[1].errorMessage, "reset");
}
