// One run of the headless `velora` program on an automation script: the service address
// goes in through the environment, the standard output comes back line by line with the
// exit status, and the "@" report lines can be picked out and decoded.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

struct ScriptRun {
    int status = -1;                 // the exit status; -1 when it did not exit normally
    std::vector<std::string> lines;  // standard output

    // The lines that begin with `prefix` ("@fail", "@state ", …), in order.
    std::vector<std::string> at(const std::string& prefix) const;
    // True when some line holds `text`.
    bool printed(const std::string& text) const;
    // The JSON after the prefix of every line beginning with `prefix`.
    std::vector<nlohmann::json> records(const std::string& prefix) const;
    // The JSON of the n-th such line; null when there are fewer.
    nlohmann::json record(const std::string& prefix, std::size_t n = 0) const;
};

// Writes `script` into `folder`, runs `app --headless` on it with `folder`/data as its data
// folder and every service URL set to `serviceUrl`, and waits (120 s at most) for it to end.
// Its standard error is not kept. `extraArgs` go on the command line as they are
// ("--device 720x1280").
ScriptRun runScript(const std::filesystem::path& app, const std::filesystem::path& folder,
                    const std::string& serviceUrl, const std::string& script,
                    const std::string& extraArgs = {});

// The script lines of a demo member's login from a first start, up to the dashboard's title:
// the login scene slides in over 1300 ms, then both fields are typed and the form sent.
inline std::string loginLines(const std::string& user, const std::string& password) {
    return "waitfor \"เข้าสู่ระบบ\" 8000\n"
           "waitidle\n"
           "focus \"ชื่อผู้ใช้\"\n"
           "type " +
           user +
           "\n"
           "focus \"รหัสผ่าน\"\n"
           "type " +
           password +
           "\n"
           "submit\n"
           "waitidle\n"
           "tap \"เข้าสู่ระบบ\"\n"
           "waitfor \"หน้าแรก\" 8000\n";
}

}  // namespace e2e
