/*
 * Turns the command line into an options record or an error text, and supplies the device table,
 * the default data folder and the help text that go with it. One table of named screens feeds the
 * parser, the error message, the reverse lookup from size to name and the help, so a new row shows
 * up in all of them. Parsing stops at the first bad argument; checks that concern the finished set
 * of options, such as two that exclude each other, run after the last argument. Apart from reading
 * the environment and the current folder for the default path, the code touches nothing outside
 * its arguments.
 */
#include "shell/options.h"

#include <charconv>
#include <cstdlib>

namespace shell {

namespace {
// Accepts a whole decimal number from 16 to 16384. from_chars skips no spaces and takes no plus
// sign, and the end check refuses trailing text, so "1080", "16" and "16384" pass while "15", "
// 1080", "1080px" and an empty text give nullopt.
std::optional<int> parseDimension(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 16 || value > 16384) return std::nullopt;
    return value;
}
}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<NamedDevice>& namedDevices() {
    // Screen classes rather than models: each stands for the phones of that size.
    static const std::vector<NamedDevice> devices = {
        {"small", {640, 1136}, "a 4-inch phone (640 x 1136)"},
        {"hd", {720, 1280}, "a 16:9 HD phone"},
        {"hd-plus", {720, 1600}, "a 20:9 HD+ phone"},
        {"compact", {750, 1334}, "a 4.7-inch phone (750 x 1334)"},
        {"fhd", {1080, 1920}, "a 16:9 full-HD phone (the default)"},
        {"fhd-plus", {1080, 2400}, "a 20:9 full-HD+ phone"},
        {"notch", {1170, 2532}, "a 6.1-inch phone with a notch (1170 x 2532)"},
        {"notch-max", {1284, 2778}, "a 6.7-inch phone with a notch (1284 x 2778)"},
        {"qhd", {1440, 2560}, "a 16:9 quad-HD phone"},
        {"qhd-plus", {1440, 3200}, "a 20:9 quad-HD+ phone"},
    };
    return devices;
}

// Needs an exact match of both sides: 720 x 1280 gives "hd", while 1280 x 720 has no name. If two
// rows shared a size, the earlier one would win.
std::optional<std::string> deviceName(const DeviceSize& size) {
    for (const auto& d : namedDevices())
        if (d.size == size) return d.name;
    return std::nullopt;
}

std::optional<DeviceSize> parseDeviceSize(const std::string& text) {
    // Names are tried before the size form because a name may itself hold an x: "notch-max" would
    // otherwise be split at its last letter and refused.
    for (const auto& d : namedDevices())
        if (d.name == text) return d.size;
    // Splits at the first x only. "1080x1920" becomes 1080 and 1920; "1080x1920x3" leaves "1920x3"
    // for the height, which parseDimension refuses, as it does the empty half of "1080x".
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    auto w = parseDimension(std::string_view(text).substr(0, x));
    auto h = parseDimension(std::string_view(text).substr(x + 1));
    if (!w || !h) return std::nullopt;
    return DeviceSize{*w, *h};
}

// Each pass handles one option, and the value lambda may move i on by one to take the following
// argument. When an option is repeated, the later value replaces the earlier one.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (name.rfind("--", 0) == 0) {
            // Only the first equals sign splits, so a value may contain more of them:
            // "--config=a=b" gives the name "--config" and the value "a=b". Short options are not
            // split, which makes "-h=1" an unknown option.
            if (auto eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        }
        // An inline value wins, even an empty one, and then the next argument is left alone.
        // Otherwise the next argument is taken as it stands, even if it begins with dashes:
        // "--script --headless" reads a script named "--headless".
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 < args.size()) return args[++i];
            parsed.error = name + " needs a value";
            return std::nullopt;
        };
        auto flag = [&]() {
            if (inlineValue) parsed.error = name + " takes no value";
            return !inlineValue;
        };
        if (name == "--help" || name == "-h") {
            if (flag()) o.help = true;
        } else if (name == "--headless") {
            if (flag()) o.headless = true;
        } else if (name == "--update-references") {
            if (flag()) o.updateReferences = true;
        } else if (name == "--print-dictionary") {
            if (flag()) o.printDictionary = true;
        } else if (name == "--config") {
            if (auto v = value()) o.configFile = *v;
        } else if (name == "--data-dir") {
            if (auto v = value()) o.dataDir = *v;
        } else if (name == "--script") {
            if (auto v = value()) o.script = *v;
        } else if (name == "--record") {
            if (auto v = value()) {
                if (v->empty())
                    parsed.error = "--record needs a file name";
                else
                    o.record = *v;
            }
        } else if (name == "--platform") {
            if (auto v = value()) {
                if (*v == "android" || *v == "ios")
                    o.platform = *v;
                else
                    parsed.error = "--platform must be android or ios, not \"" + *v + "\"";
            }
        } else if (name == "--device") {
            if (auto v = value()) {
                if (auto size = parseDeviceSize(*v))
                    o.device = *size;
                else
                    parsed.error = "--device wants WIDTHxHEIGHT in pixels (16 to 16384) or a name (" +
                                   deviceNames() + "), not \"" + *v + "\"";
            }
        } else {
            parsed.error = "unknown option \"" + args[i] + "\" (see --help)";
        }
        // The lambdas and branches above only set the error; this one check ends the parse, so a
        // later argument cannot overwrite the first message.
        if (!parsed.error.empty()) return parsed;
    }
    if (o.script && o.script->empty()) parsed.error = "--script needs a file name or -";
    // Checked after the loop so that the order of the two options on the command line makes no
    // difference.
    if (!o.record.empty() && o.headless)
        parsed.error = "--record records what is done in the window: not with --headless";
    return parsed;
}

ParsedOptions parseOptions(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseOptions(args);
}

std::string deviceNames() {
    std::string names;
    for (const auto& d : namedDevices()) names += (names.empty() ? "" : ", ") + d.name;
    return names;
}

std::filesystem::path defaultDataDir() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "velora";
    // An unset or empty HOME falls through to a folder under the current directory.
    if (const char* home = std::getenv("HOME"); home && home[0])
        return std::filesystem::path(home) / ".local" / "share" / "velora";
    return std::filesystem::current_path() / "velora-data";
}

std::string helpText() {
    std::string devices;
    for (const auto& d : namedDevices()) {
        std::string name = "    " + d.name;
        // Pads to a fixed column, but resize would also cut: with the indent of 4, a name longer
        // than 12 characters loses its end. "notch-max" takes 13 of the 16 places.
        name.resize(16, ' ');
        std::string size = std::to_string(d.size.width) + "x" + std::to_string(d.size.height);
        size.resize(11, ' ');
        devices += name + size + d.description + "\n";
    }
    return R"(usage: velora [options]

The VELORA member app in a desktop window (or headless).

  --config FILE        configuration file (default: built-in, the local stand-in service)
  --data-dir DIR       folder for documents, caches and temporary files
                       (default: $XDG_DATA_HOME/velora or ~/.local/share/velora)
  --platform NAME      android or ios: the platform the app sees (default android)
  --device WxH|NAME    device screen in pixels (default 1080x1920, fhd), shown scaled to
                       fit; the names:
)" + devices +
           R"(
  --headless           no window: run on the real clock, for scripts and servers
  --script FILE        automation commands from FILE ("-" reads standard input)
  --record FILE        write what is done in the window to FILE as a script that replays it
  --update-references  the script's `compare` lines write their reference pictures
  --print-dictionary   print every phrase row as one JSON object a line, then exit
  --help               this text

Without a display (no $DISPLAY or $WAYLAND_DISPLAY, or the window cannot be opened)
the program stops with status 2 unless --headless is given.
Exit status: 0, or 1 when an automation command failed, 2 for a bad command line
or a missing display.
)";
}

}  // namespace shell
