// The `velora` program: the member app in the desktop simulator or headless.
#include "launch.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    shell::AppEntry app;
    app.title = "VELORA";
    app.launch = [](eng::Runtime& runtime, const shell::Options& options) -> std::shared_ptr<void> {
        velora::LaunchOptions launch;
        launch.configFile = options.configFile;
        return velora::launchApp(runtime, launch);
    };
    app.printDictionary = [] { velora::printDictionary(); };
    return shell::runProgram(argc, argv, app);
}
