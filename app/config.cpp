/*
 * Builds the settings in layers: the struct's defaults, then the lines of a file, then three
 * environment variables, a later valid value replacing an earlier one. File lines and environment
 * values both go through setValue, which finds the field by key, checks the value and, when it
 * refuses one, says so on the console and leaves the field as it was. A refused value does not
 * stop the load, so a bad line costs its own setting and no other.
 */
#include "config.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/console.h"

namespace velora {
namespace {

// The result is a view into `s` and lives no longer than that text. "\r" counts as space because
// the file is read in binary, where CRLF line ends leave one behind.
std::string_view trim(std::string_view s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A new address setting needs its key here as well as in slot, or setValue would accept whatever
// non-empty text it is given.
bool isAddressKey(std::string_view key) {
    return key == "service_url" || key == "store_url" || key == "qr_url" || key == "store_page_android" ||
           key == "store_page_ios";
}

// Scheme and host, with an optional port and path; nothing the app could not request.
bool looksLikeAddress(std::string_view v) {
    bool scheme = v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0;
    if (!scheme) return false;
    std::string_view rest = v.substr(v.find("//") + 2);
    if (rest.empty() || rest[0] == '/') return false;
    // The cast keeps bytes from 0x80 up from comparing as negative where char is signed, so they
    // are not taken for control characters.
    for (char c : v)
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '<' || c == '>' || c == '\\')
            return false;
    return true;
}

// The pointer aims into `c`, so writing through it changes the setting. Null makes setValue report
// an unknown key, so the number settings must be dealt with before this is asked.
std::string* slot(Config& c, std::string_view key) {
    if (key == "service_url") return &c.service_url;
    if (key == "store_url") return &c.store_url;
    if (key == "qr_url") return &c.qr_url;
    if (key == "push_app_id") return &c.push_app_id;
    if (key == "push_project_id") return &c.push_project_id;
    if (key == "store_page_android") return &c.store_page_android;
    if (key == "store_page_ios") return &c.store_page_ios;
    return nullptr;
}

// The three base addresses are joined with fixed paths, so a trailing "/" would double it.
std::string normalised(std::string_view key, std::string_view value) {
    std::string v(value);
    if (key == "service_url" || key == "store_url" || key == "qr_url")
        while (v.size() > 1 && v.back() == '/') v.pop_back();
    return v;
}

std::size_t* countSlot(Config& c, std::string_view key) {
    if (key == "http_connections") return &c.http_connections;
    if (key == "http_connections_per_host") return &c.http_connections_per_host;
    return nullptr;
}

constexpr std::size_t kMostConnections = 256;

bool setCount(std::size_t& target, std::string_view key, std::string_view value, const std::string& where) {
    if (value.empty()) {
        eng::console::print("Config " + where + ": empty value for " + std::string(key) +
                            " ignored; keeping " + std::to_string(target));
        return false;
    }
    std::size_t n = 0;
    // Three digits are enough for 256 and keep n at 999 or less, so it cannot overflow. The length
    // counts leading zeros: "016" gives 16, "0016" is refused.
    bool whole = !value.empty() && value.size() <= 3;
    for (char ch : value) {
        if (ch < '0' || ch > '9') whole = false;
        if (whole) n = n * 10 + static_cast<std::size_t>(ch - '0');
    }
    if (!whole || n < 1 || n > kMostConnections) {
        eng::console::print("Config " + where + ": " + std::string(key) + " = \"" + std::string(value) +
                            "\" is not a whole number from 1 to " + std::to_string(kMostConnections) +
                            "; keeping " + std::to_string(target));
        return false;
    }
    target = n;
    return true;
}

// 16384 x 16384 at most: past it one picture alone would take a gigabyte.
constexpr std::uint64_t kMostPicturePixels = 16384ull * 16384ull;

bool setPicturePixels(std::uint64_t& target, std::string_view value, const std::string& where) {
    std::uint64_t n = 0;
    // The limit, 268435456, has nine digits; ten at most keep n far inside 64 bits. An empty value
    // is refused here too, with the same message as a malformed one.
    bool whole = !value.empty() && value.size() <= 10;
    for (char ch : value) {
        if (ch < '0' || ch > '9') whole = false;
        if (whole) n = n * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    if (!whole || n < 1 || n > kMostPicturePixels) {
        eng::console::print("Config " + where + ": picture_max_pixels = \"" + std::string(value) +
                            "\" is not a whole number from 1 to " + std::to_string(kMostPicturePixels) +
                            "; keeping " + std::to_string(target));
        return false;
    }
    target = n;
    return true;
}

// True means the value was stored. The order matters: slot knows the text settings alone, so a
// number key that reached it would be reported as unknown.
bool setValue(Config& c, std::string_view key, std::string_view value, const std::string& where) {
    if (std::size_t* count = countSlot(c, key)) return setCount(*count, key, value, where);
    if (key == "picture_max_pixels") return setPicturePixels(c.picture_max_pixels, value, where);
    std::string* target = slot(c, key);
    if (!target) {
        eng::console::print("Config " + where + ": unknown key \"" + std::string(key) + "\" ignored");
        return false;
    }
    if (value.empty()) {
        eng::console::print("Config " + where + ": empty value for " + std::string(key) +
                            " ignored; keeping " + *target);
        return false;
    }
    if (isAddressKey(key) && !looksLikeAddress(value)) {
        eng::console::print("Config " + where + ": " + std::string(key) + " = \"" + std::string(value) +
                            "\" is not an http:// or https:// address; keeping " + *target);
        return false;
    }
    *target = normalised(key, value);
    return true;
}

}  // namespace

std::string Config::serviceEndpoint() const { return service_url + "/api/webservice.php"; }

EnvLookup processEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise, hence the copy.
        // A variable set to nothing comes back as "" and not as nullopt, so setValue reports it as
        // empty.
        const char* v = std::getenv(std::string(name).c_str());
        if (!v) return std::nullopt;
        return std::string(v);
    };
}

void applyConfigText(Config& config, std::string_view text, std::string_view origin) {
    int lineNo = 0;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // On a last line without "\n", nl is npos: the line takes all that is left and the text
        // becomes empty, which ends the loop.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        std::string_view t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        std::string where = std::string(origin) + ":" + std::to_string(lineNo);
        auto eq = t.find('=');
        if (eq == std::string_view::npos) {
            eng::console::print("Config " + where +
                                ": malformed line (expected key = value): " + std::string(t));
            continue;
        }
        std::string_view key = trim(t.substr(0, eq));
        std::string_view value = trim(t.substr(eq + 1));
        if (key.empty()) {
            eng::console::print("Config " + where + ": malformed line (no key): " + std::string(t));
            continue;
        }
        setValue(config, key, value, where);
    }
}

Config loadConfig(const std::filesystem::path& file, const EnvLookup& env) {
    Config config;
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            eng::console::print("Config file " + file.string() +
                                " cannot be read; using the built-in settings");
        } else {
            std::ostringstream text;
            text << in.rdbuf();
            applyConfigText(config, text.str(), file.string());
        }
    }
    // An empty function skips the environment. It comes after the file so that its values win, and
    // they pass the same checks.
    if (env) {
        for (auto [name, key] :
             {std::pair{"VELORA_SERVICE_URL", "service_url"}, std::pair{"VELORA_STORE_URL", "store_url"},
              std::pair{"VELORA_QR_URL", "qr_url"}}) {
            if (auto v = env(name)) setValue(config, key, *v, std::string("environment ") + name);
        }
    }
    return config;
}

}  // namespace velora
