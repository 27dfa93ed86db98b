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

bool parse_port(const char* text, int& port) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!end || *end || value < 0 || value > 65535) return false;
    port = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    store::ServerOptions options;
    bool have_port = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--port") {
            const char* v = value();
            if (!v || !parse_port(v, options.port)) return usage(), 2;
            have_port = true;
        } else if (arg == "--db") {
            const char* v = value();
            if (!v) return usage(), 2;
            options.db_path = v;
        } else if (arg == "--host") {
            const char* v = value();
            if (!v) return usage(), 2;
            options.host = v;
        } else if (arg == "--public-url") {
            const char* v = value();
            if (!v) return usage(), 2;
            options.public_url = v;
            while (!options.public_url.empty() && options.public_url.back() == '/')
                options.public_url.pop_back();
        } else if (arg == "--reset") {
            options.reset = true;
        } else {
            return usage(), 2;
        }
    }
    if (!have_port || options.db_path.empty()) return usage(), 2;

    // Signals are taken by one thread with sigwait so stopping never runs inside a handler.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        store::StoreServer server(options);
        std::thread stopper([&] {
            int sig = 0;
            sigwait(&stop_signals, &sig);
            server.stop();
        });
        std::printf("velora-store listening on http://%s:%d\n", options.host.c_str(), server.port());
        std::fflush(stdout);
        bool ok = server.run();
        // Wake the stopper if the server ended for another reason.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
        std::printf("velora-store stopped\n");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velora-store: %s\n", e.what());
        return 1;
    }
}
