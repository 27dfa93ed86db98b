/*
 * Runs the app through a shell pipe and turns its output into lines that tests can search.
 * runScript writes the script file, builds the command, reads the pipe to its end and then takes
 * the exit status. The searches work on the stored lines: record picks from records, which parses
 * what at selects.
 */
#include "script_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>

namespace e2e {

std::vector<std::string> ScriptRun::at(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : lines)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

bool ScriptRun::printed(const std::string& text) const {
    for (const auto& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

std::vector<nlohmann::json> ScriptRun::records(const std::string& prefix) const {
    std::vector<nlohmann::json> out;
    // With exceptions off, a line that is not JSON becomes a discarded value in its place, so
    // positions still match those of at().
    for (const auto& line : at(prefix))
        out.push_back(nlohmann::json::parse(line.substr(prefix.size()), nullptr, false));
    return out;
}

nlohmann::json ScriptRun::record(const std::string& prefix, std::size_t n) const {
    auto found = records(prefix);
    return n < found.size() ? found[n] : nullptr;
}

namespace {

// The text in single quotes for the shell, whatever it holds.
std::string quoted(const std::string& text) {
    std::string out = "'";
    // A quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

ScriptRun runScript(const std::filesystem::path& app, const std::filesystem::path& folder,
                    const std::string& serviceUrl, const std::string& script, const std::string& extraArgs) {
    const std::filesystem::path file = folder / "script.velora";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the app starts.
    std::ofstream(file) << script;
    const std::string url = quoted(serviceUrl);
    const std::string command = "VELORA_SERVICE_URL=" + url + " VELORA_STORE_URL=" + url +
                                " VELORA_QR_URL=" + url + " timeout 120 " + quoted(app.string()) +
                                " --headless --data-dir " + quoted((folder / "data").string()) +
                                " --script " + quoted(file.string()) + " " + extraArgs + " 2>/dev/null";
    ScriptRun run;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return run;
    char buf[8192];
    std::string partial;
    while (std::fgets(buf, sizeof buf, out)) {
        partial += buf;
        // fgets hands over at most 8191 characters, so a longer line comes in pieces and is joined
        // until its newline.
        if (!partial.empty() && partial.back() == '\n') {
            partial.pop_back();
            run.lines.push_back(partial);
            partial.clear();
        }
    }
    const int status = ::pclose(out);
    // A run cut off by `timeout` exits normally with 124, not -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace e2e
