// velora-store: the stand-in store service for running the app on one machine.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "store_server.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: velora-store --port N --db FILE [--reset] [--host H] [--public-url URL]\n"
                 "  --port 0 picks a free port; --reset loads the demo data afresh\n");
}

// The whole text must be a number from 0 to 65535: strtol stops at the x in 80x, so *end is not
// zero and the text is refused. port is written only on success.
bool parsePort(const char* text, int& port) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!end || *end || value < 0 || value > 65535) return false;
    port = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    store::ServerOptions options;
    bool havePort = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Steps i past the option's argument so the loop does not read it as an option; null when
        // the option came last.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--port") {
            const char* v = value();
            if (!v || !parsePort(v, options.port)) return usage(), 2;
            havePort = true;
        } else if (arg == "--db") {
            const char* v = value();
            if (!v) return usage(), 2;
            options.dbPath = v;
        } else if (arg == "--host") {
            const char* v = value();
            if (!v) return usage(), 2;
            options.host = v;
        } else if (arg == "--public-url") {
            const char* v = value();
            if (!v) return usage(), 2;
            options.publicUrl = v;
            while (!options.publicUrl.empty() && options.publicUrl.back() == '/')
                options.publicUrl.pop_back();
        } else if (arg == "--reset") {
            options.reset = true;
        } else {
            return usage(), 2;
        }
    }
    // Port 0 is a valid choice, so a flag rather than the number tells whether --port was given.
    if (!havePort || options.dbPath.empty()) return usage(), 2;

    // Signals are taken by one thread with sigwait so stopping never runs inside a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the signal mask, so this must come before any thread starts; otherwise one
    // of them could take SIGTERM and its default action would end the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client closed then fails with an error instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        store::StoreServer server(options);
        std::thread stopper([&] {
            int sig = 0;
            sigwait(&stopSignals, &sig);
            server.stop();
        });
        std::printf("velora-store listening on http://%s:%d\n", options.host.c_str(), server.port());
        // Stdout into a pipe is buffered, so without the flush a waiting script would not see the
        // line.
        std::fflush(stdout);
        bool ok = server.run();
        // Wake the stopper if the server ended for another reason.
        pthread_kill(stopper.native_handle(), SIGTERM);
        // Joined before server leaves scope, since the thread holds a reference to it and
        // destroying a joinable thread ends the program.
        stopper.join();
        std::printf("velora-store stopped\n");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velora-store: %s\n", e.what());
        return 1;
    }
}
