// Every engine service a test of the app or the shell runs on, wired into one runtime: the
// core services on a manual clock, files in a data folder of the test's own, the fake HTTP
// client (with shared downloads through it), the system services with a recording address
// opener, and local push. The scanner is left to the test (none by default).
#pragma once

#include <filesystem>
#include <string>

#include "core_services.h"
#include "engine/fake_http.h"
#include "engine/files.h"
#include "engine/push.h"
#include "engine/shared_downloads.h"
#include "engine/system.h"

namespace eng::test {

struct TestServices : CoreServices {
    explicit TestServices(std::filesystem::path dataFolder, std::string platform = "android");

    std::filesystem::path dataFolder;
    Files files;
    FakeHttpClient http;
    SharedDownloads downloads{http};
    RecordingUrlOpener* opened = nullptr;  // every address opened outside the app; owned by `system`
    System system;
    LocalPushService push{loop};
};

}  // namespace eng::test
