#include "lib/print_r.h"

#include <algorithm>
#include <optional>

#include "engine/console.h"
#include "lib/form_body.h"

namespace velora {
namespace {

using nlohmann::json;

// Identities are numbered in the order records are met, so a dump reads the same on
// every run ("record#1", "list#2", ...).
class Dumper {
public:
    std::vector<std::string> lines;

    // `entries`: how many entries the top list or record holds in all, when `v` holds only
    // its first ones.
    void top(const json& v, std::optional<std::size_t> entries = std::nullopt) {
        if (v.is_object() || v.is_array()) {
            lines.push_back(identity(v) + " {");
            fields(v, "  ", entries.value_or(v.size()));
            lines.push_back("}");
        } else {
            lines.push_back("  " + scalar(v));
        }
        lines.emplace_back();
    }

private:
    // A hostile reply can nest lists a hundred thousand deep or carry a megabyte-long key;
    // the dump stops descending, and stops widening its indent, well before either could
    // exhaust the stack or memory. Real replies are a few levels deep with short names.
    static constexpr int kDeepest = 16;
    static constexpr std::size_t kWidestName = 64;
    // A history of ten thousand movements would be 140,000 lines: a list or record shows its
    // first entries and then how many more it holds.
    static constexpr std::size_t kMostEntries = kPrintMostEntries;

    int counter_ = 0;
    int depth_ = 0;

    std::string identity(const json& v) {
        return std::string(v.is_array() ? "list#" : "record#") + std::to_string(++counter_);
    }

    static std::string scalar(const json& v) {
        if (v.is_string()) return "\"" + v.get<std::string>() + "\"";
        if (v.is_number_float()) return plainDecimal(v.get<double>()).value_or(v.dump());
        return v.dump();  // integers, booleans, null
    }

    void field(const std::string& name, const json& v, const std::string& indent) {
        if ((v.is_object() || v.is_array()) && depth_ >= kDeepest) {
            lines.push_back(indent + "[" + name + "] => " + identity(v) + " { ... }");
        } else if (v.is_object() || v.is_array()) {
            const std::size_t width = std::min(name.size(), kWidestName);
            lines.push_back(indent + "[" + name + "] => " + identity(v) + " {");
            ++depth_;
            fields(v, indent + std::string(width + 8, ' '), v.size());
            --depth_;
            lines.push_back(indent + std::string(width + 6, ' ') + "}");
        } else {
            lines.push_back(indent + "[" + name + "] => " + scalar(v));
        }
    }

    void fields(const json& v, const std::string& indent, std::size_t entries) {
        std::size_t shown = 0;
        for (auto it = v.begin(); it != v.end() && shown < kMostEntries; ++it, ++shown)
            field(v.is_object() ? it.key() : std::to_string(shown + 1), it.value(), indent);
        if (entries > shown) lines.push_back(indent + "... " + std::to_string(entries - shown) + " more");
    }
};

}  // namespace

std::vector<std::string> print_r_lines(const nlohmann::json& value) {
    Dumper d;
    d.top(value);
    return std::move(d.lines);
}

void print_r(const nlohmann::json& value) { eng::console::printLines(print_r_lines(value)); }

void print_r_list(const nlohmann::json& firstEntries, std::size_t entriesInAll) {
    Dumper d;
    d.top(firstEntries, entriesInAll);
    eng::console::printLines(d.lines);
}

}  // namespace velora
