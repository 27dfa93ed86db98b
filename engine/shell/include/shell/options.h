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
    std::filesystem::path record;       // --record: the window's session as a script; empty: off
    bool printDictionary = false;
    bool updateReferences = false;  // `compare` writes its reference pictures
    bool help = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line was good
    bool ok() const { return error.empty(); }
};

ParsedOptions parseOptions(const std::vector<std::string>& args);  // args without argv[0]
ParsedOptions parseOptions(int argc, char** argv);

// A common phone screen that --device takes by name ("fhd" for 1080 x 1920).
struct NamedDevice {
    std::string name;
    DeviceSize size;
    std::string description;
};
const std::vector<NamedDevice>& namedDevices();
// The name of a size in that list, if it has one.
std::optional<std::string> deviceName(const DeviceSize& size);
// The names, comma-separated, for messages.
std::string deviceNames();

// "1080x1920" or "fhd" -> {1080, 1920}; nullopt when malformed, outside 16..16384 or an
// unknown name.
std::optional<DeviceSize> parseDeviceSize(const std::string& text);

// $XDG_DATA_HOME/velora, else $HOME/.local/share/velora, else ./velora-data.
std::filesystem::path defaultDataDir();

std::string helpText();

}  // namespace shell
