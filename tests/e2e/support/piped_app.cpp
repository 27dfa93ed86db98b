/*
 * Runs the app as a child process with one pipe into its standard input and one out of its output.
 * Commands go out through `send`, and `readLine` is the one place that takes output in, moving it
 * from `buffer_` to `lines_` line by line. `failures` and `lastLines` therefore know only what an
 * `ask` or `quit` has already read.
 */
#include "piped_app.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace e2e {

PipedApp::PipedApp(const std::filesystem::path& program, const std::string& address,
                   const std::filesystem::path& data) {
    const std::string app = program.string();
    int in[2], out[2];
    // Returning here leaves `pid_`, `in_` and `out_` at -1, which the other methods take as "not
    // running".
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(in[1]);
        ::close(out[0]);
        ::setenv("VELORA_SERVICE_URL", address.c_str(), 1);
        ::setenv("VELORA_STORE_URL", address.c_str(), 1);
        ::setenv("VELORA_QR_URL", address.c_str(), 1);
        ::execl(app.c_str(), app.c_str(), "--headless", "--device", "640x1160", "--data-dir", data.c_str(),
                "--script", "-", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The parent has just closed its copy of the write end; with that open, reading would never
    // reach the end of the output.
    in_ = in[1];
    out_ = out[0];
}

PipedApp::~PipedApp() {
    // Closing the input ends the script. The child then gets up to 50 waits of 100 ms, 5 s. After
    // `quit` only `out_` is left to close.
    if (in_ >= 0) ::close(in_);
    if (pid_ > 0) {
        // `quit` was sent or the pipe closed; give it a moment, then make sure.
        for (int i = 0; i < 50 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
}

void PipedApp::send(const std::string& command) {
    const std::string line = command + "\n";
    if (in_ >= 0) (void)!::write(in_, line.data(), line.size());
}

nlohmann::json PipedApp::ask(const std::string& command) {
    send(command);
    // The report must carry the command's own name: "state" looks for "@state ", and 5 + 2
    // characters are cut off. A report left unread from an earlier `send` of the same command
    // would be returned first. Malformed JSON gives a discarded value, not an exception.
    auto line = readLine("@" + command + " ");
    if (!line) return nullptr;
    return nlohmann::json::parse(line->substr(command.size() + 2), nullptr, false);
}

int PipedApp::quit() {
    if (pid_ <= 0) return -1;
    send("quit");
    ::close(in_);
    in_ = -1;
    readLine(std::string(1, '\0'));  // no line begins so: reads to the end of the output
    // A last line without a newline is still in `buffer_`; storing it lets `failures` and
    // `lastLines` see it.
    if (!buffer_.empty()) lines_.push_back(std::move(buffer_));
    buffer_.clear();
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 100 && (ended = ::waitpid(pid_, &status, WNOHANG)) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (ended != pid_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return -1;
    }
    // The child is reaped, so the destructor must not wait for or signal this id again.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> PipedApp::failures() const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.rfind("@fail", 0) == 0) out.push_back(l);
    return out;
}

std::string PipedApp::lastLines(std::size_t n) const {
    std::string out;
    // The size is compared first because the subtraction is unsigned: 3 lines less 15 would wrap
    // round.
    for (std::size_t i = lines_.size() > n ? lines_.size() - n : 0; i < lines_.size(); ++i)
        out += lines_[i] + "\n";
    return out;
}

std::optional<std::string> PipedApp::readLine(const std::string& prefix) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        std::size_t nl;
        // Buffered lines are used up before more is read, and those after a match stay for the
        // next call.
        while ((nl = buffer_.find('\n')) != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            lines_.push_back(line);
            if (line.rfind(prefix, 0) == 0) return line;
        }
        pollfd p{out_, POLLIN, 0};
        // Short polls of 200 ms let a silent app still meet the deadline.
        if (::poll(&p, 1, 200) <= 0) continue;
        char chunk[8192];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

std::vector<std::string> dumpTexts(const nlohmann::json& dump) {
    std::vector<std::string> out;
    if (dump.is_object() && dump.contains("texts") && dump["texts"].is_array())
        for (const auto& t : dump["texts"])
            if (t.is_object()) out.push_back(t.value("text", ""));
    return out;
}

}  // namespace e2e
