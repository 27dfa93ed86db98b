// What every fuzz target shares: the run's seed and time budget (VELORA_FUZZ_SEED,
// VELORA_FUZZ_SECONDS), the record of what was fed last that a sanitizer report prints and
// writes to fuzz-last-reply.bin, the source of a target's replies (the hand-written corpus,
// then mutations), and the member's moves on the whole app (answer everything, press
// alerts away).
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_fixture.h"
#include "reply_mutator.h"

namespace velora::fuzz {

// The seed of the run: VELORA_FUZZ_SEED, else the clock for a timed run, else a fixed one.
std::uint64_t runSeed();

// How long one target runs: its share of VELORA_FUZZ_SECONDS, or a fixed number of rounds.
class Budget {
public:
    Budget();
    bool timed() const { return seconds_ > 0; }
    // False once the target has had its time (or its rounds).
    bool more(long round, long fixedRounds) const;

private:
    double seconds_ = 0;
    std::chrono::steady_clock::time_point start_;
};

// What was fed last, for a sanitizer report.
struct LastFed {
    std::string target;
    std::string service;  // the service, or what else was fed ("picture", "page")
    long round = 0;
    WireReply reply;
};
// Never destroyed: a leak report at exit still reads it.
extern LastFed& lastFed;

// The replies of one target: the corpus first, then mutations.
class ReplySource {
public:
    explicit ReplySource(std::string target);

    // Moves on to the next round: the next corpus case while there is one, then mutated
    // replies. A timed run feeds mutated replies only, until its time is up: the corpus
    // is the suite's (some of its cases take a round of many seconds).
    bool nextRound(const Budget& budget, long fixedRounds);
    WireReply replyFor(const std::string& service);
    std::string junkBytes() { return mutator_.junkBytes(); }
    bool coin() { return mutator_.rng()() & 1; }
    long round() const { return round_; }

private:
    void noteSlowRound() const;
    long corpusSize();
    const std::vector<CorpusCase>& corpusFor(const std::string& service);

    std::string target_;
    ReplyMutator mutator_;
    std::map<std::string, std::vector<CorpusCase>> corpora_;
    long size_ = -1;
    long corpusIndex_ = -1;
    long round_ = 0;
    std::chrono::steady_clock::time_point roundStart_;
};

// Answers every pending request of the app, round after round while replies lead to new
// calls: web-service calls with the source's replies, the first downloads with bytes that
// are no picture or with an HTTP error. True when some call failed at the network level.
bool answerEverything(testing::AppFixture& fx, ReplySource& source);
// Presses away every alert as a member would (its first button).
void dismissAlerts(testing::AppFixture& fx);

inline constexpr long kSuiteRounds = 40;

// What the web-service call should make of a reply body: its value, or a discarded value
// for a body it cannot read (a reply nested past the decoder's limit is one of those).
nlohmann::json expectedDecoding(const std::string& body);

extern const std::set<std::string> kAppScenes;

}  // namespace velora::fuzz
