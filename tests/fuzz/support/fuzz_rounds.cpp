#include "fuzz_rounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "engine/fake_http.h"
#include "engine/json_decode.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELORA_FUZZ_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELORA_FUZZ_SANITIZED 1
#endif
#endif
#ifdef VELORA_FUZZ_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace velora::fuzz {

using nlohmann::json;
using testing::AppFixture;

// ---- the run's settings ----

std::uint64_t runSeed() {
    static const std::uint64_t seed = []() -> std::uint64_t {
        if (const char* s = std::getenv("VELORA_FUZZ_SEED")) return std::strtoull(s, nullptr, 10);
        if (std::getenv("VELORA_FUZZ_SECONDS"))
            return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        return 20261223;  // the suite runs the same replies every time
    }();
    return seed;
}

// How long one target runs: its share of VELORA_FUZZ_SECONDS, or a fixed number of rounds.
Budget::Budget() {
    if (const char* s = std::getenv("VELORA_FUZZ_SECONDS")) {
        const int targets = std::max(1, ::testing::UnitTest::GetInstance()->test_to_run_count());
        seconds_ = std::atof(s) / targets;
    }
    start_ = std::chrono::steady_clock::now();
}

bool Budget::more(long round, long fixedRounds) const {
    if (!timed()) return round < fixedRounds;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() < seconds_;
}

// ---- what was fed last, for a sanitizer report ----

LastFed& lastFed = *new LastFed;

namespace {

[[maybe_unused]] void reportLastFed() {  // called only by a sanitizer
    std::fprintf(stderr, "\nreply fuzzer: target %s, round %ld, seed %llu (VELORA_FUZZ_SEED replays it)\n",
                 lastFed.target.c_str(), lastFed.round, static_cast<unsigned long long>(runSeed()));
    std::fprintf(stderr, "reply fuzzer: last reply (service %s, HTTP %d%s, %zu bytes) written to %s\n",
                 lastFed.service.c_str(), lastFed.reply.status,
                 lastFed.reply.networkError ? ", network failure" : "", lastFed.reply.body.size(),
                 "fuzz-last-reply.bin");
    std::ofstream("fuzz-last-reply.bin", std::ios::binary) << lastFed.reply.body;
}

struct ReportOnDeath {
    ReportOnDeath() {
#ifdef VELORA_FUZZ_SANITIZED
        __sanitizer_set_death_callback(reportLastFed);
#endif
        std::cerr << "reply fuzzer: seed " << runSeed() << "\n";
    }
};
const ReportOnDeath reportOnDeath;

}  // namespace

// ---- the replies of one target: the corpus first, then mutations ----

ReplySource::ReplySource(std::string target)
    : target_(std::move(target)), mutator_(runSeed() ^ std::hash<std::string>{}(target_)) {
    lastFed = {target_, "", 0, {}};
}

bool ReplySource::nextRound(const Budget& budget, long fixedRounds) {
    noteSlowRound();
    ++round_;
    lastFed.round = round_;
    roundStart_ = std::chrono::steady_clock::now();
    if (budget.timed()) {
        corpusIndex_ = corpusSize();
        return budget.more(0, 0);
    }
    if (corpusIndex_ + 1 < corpusSize()) {
        ++corpusIndex_;
        return true;
    }
    corpusIndex_ = corpusSize();
    return budget.more(round_ - corpusSize(), fixedRounds);
}

WireReply ReplySource::replyFor(const std::string& service) {
    WireReply reply;
    if (corpusIndex_ < corpusSize()) {
        reply = corpusFor(service)[static_cast<std::size_t>(corpusIndex_)].reply;
    } else {
        reply = mutator_.next(service);
    }
    lastFed.service = service;
    lastFed.reply = reply;
    return reply;
}

// A round that keeps the app busy for seconds is worth knowing about (a reply that
// freezes the screen), though on a busy machine it proves nothing by itself.
void ReplySource::noteSlowRound() const {
    if (round_ == 0) return;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - roundStart_)
            .count();
    if (ms < 2000) return;
    const std::string what =
        corpusIndex_ < size_
            ? "corpus case \"" + corpora_.begin()->second[static_cast<std::size_t>(corpusIndex_)].name + "\""
            : "a mutated reply";
    std::cerr << "reply fuzzer: " << target_ << " round " << round_ << " took " << ms << " ms (" << what
              << ", last service " << lastFed.service << ", " << lastFed.reply.body.size() << " bytes"
              << (lastFed.reply.body.size() <= 200
                      ? ": " + json(lastFed.reply.body).dump(-1, ' ', true, json::error_handler_t::replace)
                      : "")
              << ")\n";
}

// Every service's corpus has the same cases in the same order.
long ReplySource::corpusSize() {
    if (size_ < 0) size_ = static_cast<long>(corpusFor("").size());
    return size_;
}

const std::vector<CorpusCase>& ReplySource::corpusFor(const std::string& service) {
    auto found = corpora_.find(service);
    if (found != corpora_.end()) return found->second;
    std::vector<CorpusCase> cases;
    for (auto& c : hostileCorpus(seedReply(service).dump())) cases.push_back(std::move(c));
    return corpora_.emplace(service, std::move(cases)).first->second;
}

bool answerEverything(AppFixture& fx, ReplySource& source) {
    bool wentOffline = false;
    // A list of 10,000 pictures starts 10,000 downloads; answering a few shows what a
    // broken picture does, answering all would only measure the disk.
    int downloads = 64;
    for (int pass = 0; pass < 8; ++pass) {
        const auto pending = fx.http.pendingRequests();
        if (pending.empty()) return wentOffline;
        for (const eng::FakeRequest* r : pending) {
            if (!r->pending()) continue;  // a reply before it cancelled it
            if (r->isDownload) {
                if (downloads-- > 0)
                    fx.http.answerDownload(r->id, source.junkBytes(), source.coin() ? 200 : 404);
                continue;
            }
            const WireReply reply = source.replyFor(r->field("service").value_or(""));
            if (reply.networkError) {
                fx.http.fail(r->id);
                wentOffline = true;
            } else {
                fx.http.answer(r->id, reply.body, reply.status);
            }
        }
        fx.advance(100);
    }
    return wentOffline;
}

void dismissAlerts(AppFixture& fx) {
    for (int i = 0; i < 20 && fx.alert(); ++i) {
        const auto alert = *fx.alert();
        if (alert.buttons.empty() || !fx.pressAlert(alert.buttons.front())) break;
        fx.advance(10);
    }
}

namespace {
// The library's own value builder, except that a whole number beyond 64 bits is the text
// of its digits, as the app's decoder keeps it.
struct KeepingLongWholeNumbers : nlohmann::detail::json_sax_dom_parser<json> {
    using json_sax_dom_parser::json_sax_dom_parser;
    bool number_float(json::number_float_t value, const json::string_t& written) {
        const std::size_t first = !written.empty() && written[0] == '-' ? 1 : 0;
        if (written.size() > first && written.find_first_not_of("0123456789", first) == std::string::npos) {
            json::string_t digits = written;
            return string(digits);
        }
        return json_sax_dom_parser::number_float(value, written);
    }
};
}  // namespace

json expectedDecoding(const std::string& body) {
    if (eng::jsonNestingDepth(body, eng::kMaxJsonDepth + 1) > eng::kMaxJsonDepth)
        return json(json::value_t::discarded);
    json value;
    KeepingLongWholeNumbers builder(value, false);
    if (!json::sax_parse(body, &builder) || builder.is_errored()) return json(json::value_t::discarded);
    return value;
}

const std::set<std::string> kAppScenes = {"title",   "version",   "offline",  "logout",
                                          "sclogin", "view.home", "register", "register_signup"};

}  // namespace velora::fuzz
