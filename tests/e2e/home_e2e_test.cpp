// From login to logout on the real programs: the `velora` app headless against the
// stand-in `velora-store`. The dashboard shows the stand-in's banners; the barcode strip
// and the header's QR code, read back from screenshots with a real decoder, carry the
// member's old card number and member id; logout returns to the login scene.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/TextUtfEncoding.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kBinary = fs::path(VELORA_BINARY_DIR) / "app" / "velora";
const fs::path kStore = fs::path(VELORA_BINARY_DIR) / "server" / "velora-store";

// The stand-in service on a free port, stopped when the object goes.
class StoreServer {
public:
    explicit StoreServer(const fs::path& dir) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            const std::string db = (dir / "store.db").string();
            ::execl(kStore.c_str(), kStore.c_str(), "--port", "0", "--db", db.c_str(), "--reset", nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        in_ = ::fdopen(out[0], "r");
        char line[512];
        while (in_ && std::fgets(line, sizeof line, in_)) {
            std::string text = line;
            auto at = text.find("listening on ");
            if (at == std::string::npos) continue;
            url_ = text.substr(at + 13);
            while (!url_.empty() && (url_.back() == '\n' || url_.back() == '\r')) url_.pop_back();
            break;
        }
        if (in_) drain_ = std::thread([in = in_] {
            char rest[4096];
            while (std::fgets(rest, sizeof rest, in)) {
            }
        });
    }
    ~StoreServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (drain_.joinable()) drain_.join();
        if (in_) std::fclose(in_);
    }
    const std::string& url() const { return url_; }

    // One web-service operation, asked directly (what the stand-in holds for the member).
    json call(const std::string& body) const {
        const auto colon = url_.rfind(':');
        if (colon == std::string::npos) return nullptr;
        const int port = std::atoi(url_.c_str() + colon + 1);
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string reply;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            const std::string request = "POST /api/webservice.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                        "Content-Type: application/x-www-form-urlencoded\r\n"
                                        "Content-Length: " + std::to_string(body.size()) +
                                        "\r\nConnection: close\r\n\r\n" + body;
            if (::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
                char buf[4096];
                for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<size_t>(n));
            }
        }
        ::close(fd);
        const auto head = reply.find("\r\n\r\n");
        if (head == std::string::npos) return nullptr;
        return json::parse(reply.substr(head + 4), nullptr, false);
    }

private:
    pid_t pid_ = -1;
    std::string url_;
    FILE* in_ = nullptr;
    std::thread drain_;
};

// A screenshot, and what a reader finds in a part of it given in canvas units.
class Screenshot {
public:
    explicit Screenshot(const fs::path& png)
        : surface_(cairo_image_surface_create_from_png(png.c_str())) {}
    ~Screenshot() { cairo_surface_destroy(surface_); }
    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }

    std::string read(ZXing::BarcodeFormat format, double x, double y, double w, double h) const {
        const int width = cairo_image_surface_get_width(surface_);
        const int height = cairo_image_surface_get_height(surface_);
        const double sx = width / 320.0, sy = height / 580.0;
        const int x0 = static_cast<int>(x * sx), y0 = static_cast<int>(y * sy);
        const int cw = std::min(width - x0, static_cast<int>(w * sx));
        const int ch = std::min(height - y0, static_cast<int>(h * sy));
        const int stride = cairo_image_surface_get_stride(surface_);
        const uint8_t* data = cairo_image_surface_get_data(surface_) + y0 * stride + x0 * 4;
        ZXing::ImageView view(data, cw, ch, ZXing::ImageFormat::BGRX, stride);
        ZXing::DecodeHints hints;
        hints.setFormats(format);
        hints.setTryRotate(true);
        hints.setTryHarder(true);
        hints.setTryCode39ExtendedMode(true);
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        return result.isValid() ? ZXing::TextUtfEncoding::ToUtf8(result.text()) : "<nothing read>";
    }

private:
    cairo_surface_t* surface_;
};

struct ProgramRun {
    int status = -1;
    std::vector<std::string> lines;
    std::vector<std::string> at(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // The JSON of the n-th line starting with `prefix` ("@dump ", "@state ").
    json record(const std::string& prefix, std::size_t n = 0) const {
        auto found = at(prefix);
        if (n >= found.size()) return nullptr;
        return json::parse(found[n].substr(prefix.size()), nullptr, false);
    }
};

class HomeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kBinary) || !fs::exists(kStore)) GTEST_SKIP() << "velora or velora-store not built";
        dir_ = fs::temp_directory_path() / ("velora-home-e2e-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    ProgramRun run(const std::string& script, const std::string& url) {
        const fs::path file = dir_ / "script.velora";
        std::ofstream(file) << script;
        const std::string command = "VELORA_SERVICE_URL=" + url + " VELORA_STORE_URL=" + url +
                                    " VELORA_QR_URL=" + url + " timeout 120 '" + kBinary.string() +
                                    "' --headless --data-dir '" + (dir_ / "data").string() +
                                    "' --script '" + file.string() + "' 2>/dev/null";
        ProgramRun result;
        FILE* out = ::popen(command.c_str(), "r");
        if (!out) return result;
        std::string line;
        for (int c; (c = std::fgetc(out)) != EOF;) {
            if (c == '\n') {
                result.lines.push_back(line);
                line.clear();
            } else {
                line.push_back(static_cast<char>(c));
            }
        }
        const int status = ::pclose(out);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    fs::path dir_;
};

std::string str(const json& record, const char* key) {
    const auto it = record.is_object() ? record.find(key) : record.end();
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A record's id as the app names its picture file, whether the server sends text or number.
std::string idText(const json& record) {
    if (!record.is_object() || !record.contains("id")) return {};
    const json& id = record["id"];
    return id.is_string() ? id.get<std::string>() : id.is_number_integer() ? std::to_string(id.get<long long>()) : "";
}

bool showsImage(const json& dump, const std::string& file, double x, double y) {
    for (const auto& image : dump.value("images", json::array()))
        if (str(image, "file") == file && std::abs(image.value("x", -1.0) - x) < 1 &&
            std::abs(image.value("y", -1.0) - y) < 1)
            return true;
    return false;
}

bool showsText(const json& dump, const std::string& text) {
    for (const auto& t : dump.value("texts", json::array()))
        if (str(t, "text") == text) return true;
    return false;
}

TEST_F(HomeEndToEnd, FromLoginThroughTheMemberHeaderToLogout) {
    StoreServer store(dir_);
    ASSERT_FALSE(store.url().empty()) << "the stand-in did not say where it listens";

    // What the stand-in holds: the member's profile and the banner lists.
    const json info = store.call("memberid=6100001&service=member_info&");
    ASSERT_EQ(str(info, "status"), "success");
    const std::string oldId = str(info["memberinfo"], "OldID");
    ASSERT_FALSE(oldId.empty());
    const json top = store.call("module=top&service=GetImageUrl&");
    const json middle = store.call("module=midle&service=GetImageUrl&");
    ASSERT_TRUE(top.is_array() && !top.empty());
    ASSERT_TRUE(middle.is_array() && !middle.empty());

    const fs::path open = dir_ / "menu-open.png";
    const fs::path wide = dir_ / "menu-wide.png";
    const std::string script =
        "waitfor \"เข้าสู่ระบบ\" 8000\n"
        "wait 1500\n"  // the login scene slides in over 1300 ms
        "focus \"ชื่อผู้ใช้\"\n"
        "type somchai\n"
        "focus \"รหัสผ่าน\"\n"
        "type velora123\n"
        "submit\n"
        "wait 400\n"
        "tap \"เข้าสู่ระบบ\"\n"
        "waitfor \"หน้าแรก\" 8000\n"
        "wait 2500\n"  // the banner pictures of the start-up download and the QR code
        "state\n"
        "dump\n"
        "tapimage assets/menu.png\n"
        "wait 500\n"
        "screenshot \"" + open.string() + "\"\n"
        "tap \"Barcode\"\n"
        "wait 500\n"
        "screenshot \"" + wide.string() + "\"\n"
        "tap \"Barcode\"\n"
        "wait 500\n"
        "tap \"ออกจากระบบ\"\n"
        "wait 100\n"
        "alert\n"
        "alertpress \"ใช่\"\n"
        "waitfor \"ชื่อผู้ใช้\" 5000\n"
        "state\n"
        "quit\n";
    const ProgramRun result = run(script, store.url());
    for (const auto& fail : result.at("@fail")) ADD_FAILURE() << fail;
    EXPECT_EQ(result.status, 0);

    const json shown = result.record("@state ");
    ASSERT_TRUE(shown.is_object());
    EXPECT_EQ(str(shown, "scene"), "view.home");
    EXPECT_EQ(str(shown, "page"), "dashboard");

    // The first banner of each carousel, from the picture cache.
    const json dump = result.record("@dump ");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(showsImage(dump, idText(top[0]) + ".png", 5, 84.5)) << dump.dump();
    EXPECT_TRUE(showsImage(dump, idText(middle[0]) + ".png", 5, 289.5)) << dump.dump();
    EXPECT_TRUE(showsText(dump, "สมชาย ใจดี"));
    EXPECT_TRUE(showsText(dump, "6100001"));

    // The header's QR code (menu open) and the barcode strip (wide position).
    Screenshot openShot(open);
    ASSERT_TRUE(openShot.ok());
    EXPECT_EQ(openShot.read(ZXing::BarcodeFormat::QRCode, 25, 25, 120, 120), "6100001");
    Screenshot wideShot(wide);
    ASSERT_TRUE(wideShot.ok());
    EXPECT_EQ(wideShot.read(ZXing::BarcodeFormat::Code39, 170, 20, 63, 560), oldId);
    // With the menu only open, the strip stays covered.
    EXPECT_EQ(openShot.read(ZXing::BarcodeFormat::Code39, 170, 20, 63, 560), "<nothing read>");

    const json question = json::parse(result.at("@alert ").empty() ? "null"
                                                                   : result.at("@alert ")[0].substr(7),
                                      nullptr, false);
    ASSERT_TRUE(question.is_object());
    EXPECT_EQ(question.value("buttons", json::array()), json::array({"ใช่", "ยกเลิก"}));
    const json after = result.record("@state ", 1);
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(str(after, "scene"), "sclogin");
}

}  // namespace
