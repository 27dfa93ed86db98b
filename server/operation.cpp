/*
 * Reads request fields and formats replies for the operations. Times are handled as fixed-width
 * local text, so comparing two of them as strings also orders them in time. The number parsers
 * return nothing for bad input and leave the failure reply to their caller.
 */
#include "operation.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace store {

const std::string& OperationContext::text(const std::string& name) const {
    // Static, so the reference returned for a missing field stays valid after the call.
    static const std::string empty;
    auto it = fields.find(name);
    return it == fields.end() ? empty : it->second;
}

json failRecord(std::string_view error) {
    json j = {{"status", "fail"}};
    if (!error.empty()) j["error"] = std::string(error);
    return j;
}

json successRecord() { return {{"status", "success"}}; }

json dateRecord(std::string_view stored) {
    std::string text(stored);
    // 19 characters is a time without a fraction, as nowText writes it; other lengths pass
    // unchanged.
    if (text.size() == 19) text += ".000000";
    return {{"date", text}, {"timezone_type", 3}, {"timezone", "Asia/Bangkok"}};
}

std::string nowText() { return timeTextFromNow(0); }

std::string timeTextFromNow(long long seconds) {
    std::time_t t = std::time(nullptr) + static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::optional<long long> parsePositiveWhole(std::string_view text) {
    // Twelve digits at most keep value far below the long long limit; 007 gives 7 and 0 gives
    // nothing.
    if (text.empty() || text.size() > 12) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value <= 0) return std::nullopt;
    return value;
}

std::optional<double> parseAmount(std::string_view text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    bool seenDigit = false, seenPoint = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            seenDigit = true;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            return std::nullopt;
        }
    }
    // A lone point would make std::stod throw; .5 and 12. are accepted.
    if (!seenDigit) return std::nullopt;
    return std::stod(std::string(text));
}

std::string moneyText(double value, int places) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", places, value);
    std::string s = buf;
    // 0.50 becomes .50, while 10.50 does not start with 0. and stays whole.
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    return s;
}

}  // namespace store
