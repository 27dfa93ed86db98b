// The `velora` program's command line: what it reads from argv and the help text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace shell {

struct DeviceSize {
    int width = 1080;
    int height = 1920;
    bool operator==(const DeviceSize&) const = default;
};

struct Options {
    std::filesystem::path configFile;  // empty: built-in defaults
    std::filesystem::path dataDir;     // empty: defaultDataDir()
    std::string platform = "android";  // "android" or "ios"
    DeviceSize device;
    bool headless = false;
    std::optional<std::string> script;  // a file path, or "-" for standard input
    bool printDictionary = false;
    bool help = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line was good
    bool ok() const { return error.empty(); }
};

ParsedOptions parseOptions(const std::vector<std::string>& args);  // args without argv[0]
ParsedOptions parseOptions(int argc, char** argv);

// "1080x1920" -> {1080, 1920}; nullopt when malformed or outside 16..16384.
std::optional<DeviceSize> parseDeviceSize(const std::string& text);

// $XDG_DATA_HOME/velora, else $HOME/.local/share/velora, else ./velora-data.
std::filesystem::path defaultDataDir();

std::string helpText();

}  // namespace shell
