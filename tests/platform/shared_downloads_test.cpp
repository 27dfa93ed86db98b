// One download per file: a second ask for a file in flight joins the first transfer, every
// asker hears Began and one Ended, a gone owner neither hears nor stops the others, and a
// transfer nobody waits for any more is stopped.
#include "engine/shared_downloads.h"

#include <gtest/gtest.h>

#include "engine/fake_http.h"
#include "engine/files.h"
#include "engine/loop.h"
#include "support/loopback.h"

using namespace eng;

namespace {

struct SharedDownloadsTest : ::testing::Test {
    // Records "who:phase" for every event, "E!" for an Ended in error.
    DownloadListener recorder(const std::string& who) {
        return [this, who](const DownloadEvent& e) {
            const char* phase = e.phase == DownloadEvent::Phase::Began      ? "B"
                                : e.phase == DownloadEvent::Phase::Progress ? "P"
                                : e.isError                                 ? "E!"
                                                                            : "E";
            heard.push_back(who + ":" + phase);
        };
    }
    void ask(const std::string& who, const std::string& file, Guard guard = {}) {
        downloads.download({"GET", "http://store.test/" + file, {}, {}}, file, BaseDir::Temporary,
                           recorder(who), guard);
    }
    std::size_t downloadsOf(const std::string& file) const {
        std::size_t n = 0;
        for (const auto& r : http.requests()) n += r.isDownload && r.fileName == file;
        return n;
    }

    ManualClock clock;
    Loop loop{clock};
    testing_support::TempFolder data;
    Files files{data.path()};
    FakeHttpClient http{loop, &files};
    SharedDownloads downloads{http};
    std::vector<std::string> heard;
};

}  // namespace

TEST_F(SharedDownloadsTest, AFileInFlightIsFetchedOnceForEveryAsker) {
    ask("a", "12.png");
    ask("b", "12.png");
    ask("c", "13.png");
    ASSERT_EQ(downloadsOf("12.png"), 1u);
    EXPECT_EQ(downloadsOf("13.png"), 1u);
    EXPECT_EQ(downloads.inFlight(), 2u);

    ASSERT_TRUE(http.answerDownload(http.findByUrl("12.png")->id, "png"));
    EXPECT_EQ(heard, (std::vector<std::string>{"a:B", "b:B", "a:P", "b:P", "a:E", "b:E"}));
    EXPECT_TRUE(files.exists("12.png", BaseDir::Temporary));

    // Once it has landed, a new ask is a new download (the file may have changed).
    ask("d", "12.png");
    EXPECT_EQ(downloadsOf("12.png"), 2u);
    // The same name in another directory is another file.
    downloads.download({"GET", "http://store.test/12.png", {}, {}}, "12.png", BaseDir::Documents,
                       recorder("e"));
    EXPECT_EQ(downloadsOf("12.png"), 3u);
}

TEST_F(SharedDownloadsTest, ALateJoinerStillHearsBeganAndAFailureReachesEveryone) {
    // "b" asks once the download has begun (from inside "a"'s Began).
    auto a = recorder("a");
    downloads.download({"GET", "http://store.test/7.png", {}, {}}, "7.png", BaseDir::Temporary,
                       [&](const DownloadEvent& e) {
                           a(e);
                           if (e.phase == DownloadEvent::Phase::Began) ask("b", "7.png");
                       });
    ASSERT_TRUE(http.fail(http.findByUrl("7.png")->id));
    EXPECT_EQ(heard, (std::vector<std::string>{"a:B", "a:E!", "b:B", "b:E!"}));
    EXPECT_EQ(downloadsOf("7.png"), 1u);
    EXPECT_EQ(downloads.inFlight(), 0u);
}

TEST_F(SharedDownloadsTest, TheSameFileFromAnotherAddressReplacesTheRunningDownload) {
    // The member's QR code keeps its file name when the next member logs in: the older
    // picture must not land after the newer one.
    downloads.download({"GET", "http://qr.test/?data=6100001", {}, {}}, "userQRcode.png", BaseDir::Temporary,
                       recorder("first"));
    const RequestId older = http.findByUrl("6100001")->id;
    downloads.download({"GET", "http://qr.test/?data=6100002", {}, {}}, "userQRcode.png", BaseDir::Temporary,
                       recorder("second"));
    EXPECT_EQ(http.byId(older)->state, FakeRequest::State::Cancelled);
    ASSERT_TRUE(http.answerDownload(http.findByUrl("6100002")->id, "qr of 6100002"));
    EXPECT_EQ(files.read("userQRcode.png", BaseDir::Temporary), "qr of 6100002");
    EXPECT_EQ(heard, (std::vector<std::string>{"first:B", "second:B", "first:P", "second:P", "first:E",
                                               "second:E"}));
}

TEST_F(SharedDownloadsTest, GoneOwnersAreSkippedAndTheLastOneGoneStopsTheTransfer) {
    auto first = std::make_unique<Lifetime>();
    auto second = std::make_unique<Lifetime>();
    ask("a", "9.png", first->guard());
    ask("b", "9.png", second->guard());
    first.reset();  // the page that asked first is gone; the other still shows the picture
    ASSERT_TRUE(http.answerDownload(http.findByUrl("9.png")->id, "png"));
    EXPECT_EQ(heard, (std::vector<std::string>{"b:B", "b:P", "b:E"}));

    heard.clear();
    auto only = std::make_unique<Lifetime>();
    ask("c", "10.png", only->guard());
    const RequestId id = http.findByUrl("10.png")->id;
    only.reset();
    // Its first event finds nobody left: the transfer is cancelled there, silently.
    EXPECT_TRUE(http.answerDownload(id, "png"));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(downloads.inFlight(), 0u);
}
