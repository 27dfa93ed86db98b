// The app's configuration: the addresses of the web service, the store web server and the
// QR-code image service, the push-service identifiers, the app's store pages, how many
// connections the app opens at once and the largest picture it decodes. Read from a
// `key = value` file (`--config`), then the environment overrides the three addresses.
// Every problem is reported on the console and the built-in value is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velora {

struct Config {
    std::string service_url = "http://127.0.0.1:8642";  // web service base (scheme + host)
    std::string store_url = "http://127.0.0.1:8642";    // store web server
    std::string qr_url = "http://127.0.0.1:8642";       // QR-code image service
    std::string push_app_id = "velora-member-app";
    std::string push_project_id = "velora-loyalty";
    std::string store_page_android = "http://127.0.0.1:8642/velora/store/android";
    std::string store_page_ios = "http://127.0.0.1:8642/velora/store/ios";
    // Requests and downloads on the network at once, in all and to one host; the rest wait.
    std::size_t http_connections = 16;
    std::size_t http_connections_per_host = 6;
    // Pictures of more pixels are refused unread (a small file can unpack to gigabytes).
    std::uint64_t picture_max_pixels = 4096ull * 4096ull;

    // The web-service endpoint: service_url + "/api/webservice.php".
    std::string serviceEndpoint() const;
};

// Reads the environment (tests pass their own).
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;
EnvLookup processEnvironment();

// Applies `key = value` lines: "#" starts a comment line, blank lines are skipped, spaces
// around key and value are trimmed. Unknown keys, lines without "=", empty values and
// addresses that are not http(s):// are reported (with the line number) and skipped.
void applyConfigText(Config& config, std::string_view text, std::string_view origin);

// Defaults, then the file (when given), then VELORA_SERVICE_URL, VELORA_STORE_URL and
// VELORA_QR_URL. A file that cannot be read is reported and the defaults stay.
Config loadConfig(const std::filesystem::path& file, const EnvLookup& env = processEnvironment());

}  // namespace velora
