// The fixture of every end-to-end test: the built `velora` and `velora-store` (the test is
// skipped when either is missing), a fresh temporary folder for the run, and the helpers
// that start them there.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "screenshot.h"
#include "script_run.h"
#include "store_process.h"

namespace e2e {

// VELORA_BINARY_DIR is a definition of the test programs, so these are read in their code.
inline std::filesystem::path appBinary() {
    return std::filesystem::path(VELORA_BINARY_DIR) / "app" / "velora";
}
inline std::filesystem::path storeBinary() {
    return std::filesystem::path(VELORA_BINARY_DIR) / "server" / "velora-store";
}

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(appBinary()) || !std::filesystem::exists(storeBinary()))
            GTEST_SKIP() << "needs " << appBinary() << " and " << storeBinary();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("velora-e2e-" + std::string(test->test_suite_name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    // One run of the app on `script` against the service at `serviceUrl`.
    ScriptRun runApp(const std::string& serviceUrl, const std::string& script,
                     const std::string& extraArgs = {}) const {
        return runScript(appBinary(), folder_, serviceUrl, script, extraArgs);
    }

    std::filesystem::path folder_;
};

}  // namespace e2e
