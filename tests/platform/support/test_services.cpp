/*
 * Builds the services in member order, then points the runtime at them.
 */
#include "test_services.h"

#include <memory>
#include <utility>

namespace eng::test {

namespace {
std::unique_ptr<UrlOpener> recordingOpener(RecordingUrlOpener*& out) {
    auto opener = std::make_unique<RecordingUrlOpener>();
    out = opener.get();
    return opener;
}
}  // namespace

// `opened` must stay declared before `system`: its null default then runs first and cannot wipe
// the pointer `recordingOpener` stores.
TestServices::TestServices(std::filesystem::path folder, std::string platform)
    : dataFolder(std::move(folder)),
      files(dataFolder),
      http(loop, &files),
      system(std::move(platform), recordingOpener(opened)) {
    runtime.http = &http;
    runtime.downloads = &downloads;
    runtime.files = &files;
    runtime.push = &push;
    runtime.system = &system;
}

}  // namespace eng::test
