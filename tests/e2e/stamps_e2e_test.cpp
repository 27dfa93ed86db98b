// The stamp pages end to end: the real headless `velora` driven line by line through its
// automation input against the real `velora-store`. A member redeems a fixed promotion in
// the app, uses a stamps-by-amount promotion at the counter with a staff code (and the
// staff barcode on the screen decodes to the staff QR text), gives stamps to the second
// demo member, and the stamp book shows the new balances.
//
// The app reaches the stamp pages through the dashboard's stamp shortcuts, which it shows
// when the news icon list is empty; a small pass-through in front of the store answers
// that one list with "fail" and hands every other request to the store unchanged.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <ZXing/ReadBarcode.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kApp = fs::path(VELORA_BINARY_DIR) / "app" / "velora";
const fs::path kStore = fs::path(VELORA_BINARY_DIR) / "server" / "velora-store";

// `velora-store --port 0 --reset` on a temporary database; stopped with the object.
class Store {
public:
    explicit Store(const fs::path& folder) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            const std::string db = (folder / "store.db").string();
            ::execl(kStore.c_str(), kStore.c_str(), "--port", "0", "--db", db.c_str(), "--reset",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = ::fdopen(out[0], "r");
        char buf[512];
        while (out_ && std::fgets(buf, sizeof buf, out_)) {
            std::string line(buf);
            auto at = line.find("listening on ");
            if (at == std::string::npos) continue;
            address_ = line.substr(at + 13);
            while (!address_.empty() && std::isspace(static_cast<unsigned char>(address_.back())))
                address_.pop_back();
            break;
        }
        if (out_) reader_ = std::thread([f = out_] {
            char rest[4096];
            while (std::fgets(rest, sizeof rest, f)) {
            }
        });
    }
    ~Store() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
        if (out_) std::fclose(out_);
    }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    std::thread reader_;
    std::string address_;
};

// Passes every request on to the store, except the dashboard's news icon list.
class PassThrough {
public:
    explicit PassThrough(const std::string& store) : client_(store) {
        auto forward = [this](const httplib::Request& req, httplib::Response& res) {
            if (req.method == "POST" && req.get_param_value("service") == "GetImageUrl" &&
                req.get_param_value("module") == "icon") {
                res.set_content(R"({"status":"fail"})", "application/json");
                return;
            }
            const std::string& target = req.target;  // path and query as sent
            httplib::Result r = req.method == "POST"
                                    ? client_.Post(target.c_str(), req.body,
                                                   req.get_header_value("Content-Type").c_str())
                                    : client_.Get(target.c_str());
            if (!r) {
                res.status = 502;
                return;
            }
            res.status = r->status;
            res.set_content(r->body, r->get_header_value("Content-Type").c_str());
        };
        server_.Get(".*", forward);
        server_.Post(".*", forward);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~PassThrough() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Client client_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// The headless app reading its automation commands from a pipe, one at a time.
class App {
public:
    App(const std::string& address, const fs::path& data, const fs::path& log) : log_(log) {
        int in[2], out[2];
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
            ::execl(kApp.c_str(), kApp.c_str(), "--headless", "--device", "640x1160", "--data-dir",
                    data.c_str(), "--script", "-", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~App() {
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

    void send(const std::string& command) {
        const std::string line = command + "\n";
        if (in_ >= 0) (void)!::write(in_, line.data(), line.size());
    }
    // Sends a command that reports (state, dump, alert) and returns its JSON.
    json ask(const std::string& command) {
        send(command);
        auto line = readLine("@" + command + " ");
        if (!line) return nullptr;
        return json::parse(line->substr(command.size() + 2), nullptr, false);
    }
    // Every line since the start that begins with "@fail".
    std::vector<std::string> failures() const {
        std::vector<std::string> out;
        for (const auto& l : lines_)
            if (l.rfind("@fail", 0) == 0) out.push_back(l);
        return out;
    }
    std::string lastLines(std::size_t n = 15) const {
        std::string out;
        for (std::size_t i = lines_.size() > n ? lines_.size() - n : 0; i < lines_.size(); ++i)
            out += lines_[i] + "\n";
        return out;
    }

private:
    // The next line beginning with `prefix` (60 s at most).
    std::optional<std::string> readLine(const std::string& prefix) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            std::size_t nl;
            while ((nl = buffer_.find('\n')) != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                lines_.push_back(line);
                if (line.rfind(prefix, 0) == 0) return line;
            }
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char chunk[8192];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
        return std::nullopt;
    }

    fs::path log_;
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::vector<std::string> lines_;
};

// The texts of a dump, in drawing order.
std::vector<std::string> texts(const json& dump) {
    std::vector<std::string> out;
    if (dump.is_object() && dump.contains("texts"))
        for (const auto& t : dump["texts"]) out.push_back(t.value("text", ""));
    return out;
}

bool contains(const std::vector<std::string>& all, const std::string& text) {
    return std::find(all.begin(), all.end(), text) != all.end();
}

// The digits-only text closest above the field with this placeholder.
std::string numberAbove(const json& dump, const std::string& placeholder) {
    double fieldY = -1;
    for (const auto& f : dump["fields"])
        if (f.value("placeholder", "") == placeholder) fieldY = f.value("y", 0.0);
    std::string best;
    double bestGap = 1e9;
    for (const auto& t : dump["texts"]) {
        const std::string text = t.value("text", "");
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) continue;
        const double gap = fieldY - t.value("y", 0.0);
        if (gap > 0 && gap < bestGap) {
            bestGap = gap;
            best = text;
        }
    }
    return best;
}

// Every symbol of `format` (Code 39 read as full ASCII) on a PNG screenshot.
std::vector<std::string> barcodesOn(const fs::path& png,
                                    ZXing::BarcodeFormat format = ZXing::BarcodeFormat::Code39) {
    std::vector<std::string> out;
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return out;
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<std::uint8_t> lum(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p;
            std::memcpy(&p, data + y * stride + x * 4, 4);
            lum[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(
                (((p >> 16) & 0xff) * 3 + ((p >> 8) & 0xff) * 6 + (p & 0xff)) / 10);
        }
    cairo_surface_destroy(s);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryCode39ExtendedMode(true);
    hints.setTryHarder(true);
    // One band at a time, so that each symbol is read on its own.
    const int bandHeight = format == ZXing::BarcodeFormat::Code39 ? 160 : h;
    for (int top = 0; top + 60 < h; top += bandHeight == h ? h : 30) {
        const int band = std::min(bandHeight, h - top);
        for (const auto& r : ZXing::ReadBarcodes(
                 {lum.data() + static_cast<std::size_t>(top) * w, w, band, ZXing::ImageFormat::Lum}, hints)) {
            const std::wstring t = r.text();
            std::string text(t.begin(), t.end());
            if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
        }
    }
    return out;
}

// GetStampSum straight from the store: stamp type -> balance.
std::map<std::string, long long> balancesOf(const std::string& store, const std::string& member) {
    httplib::Client client(store);
    auto r = client.Post("/api/webservice.php", "service=GetStampSum&memberid=" + member,
                         "application/x-www-form-urlencoded");
    std::map<std::string, long long> out;
    if (!r) return out;
    auto reply = json::parse(r->body, nullptr, false);
    if (!reply.is_array()) return out;
    for (const auto& rec : reply) out[rec.value("StampID", "")] = rec.value("Remain", 0LL);
    return out;
}

class StampsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kApp) || !fs::exists(kStore))
            GTEST_SKIP() << "needs " << kApp << " and " << kStore;
        folder_ = fs::temp_directory_path() / ("velora-stamps-e2e-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        if (!folder_.empty()) fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(StampsEndToEnd, RedeemUseAtTheCounterTransferAndSeeTheBalances) {
    Store store(folder_);
    ASSERT_FALSE(store.address().empty()) << "velora-store did not report its address";
    PassThrough front(store.address());
    App app(front.address(), folder_ / "data", folder_ / "app.log");

    // Log in as the first demo member.
    for (const char* line : {"waitfor เข้าสู่ระบบ 8000", "focus ชื่อผู้ใช้", "type somchai",
                             "focus รหัสผ่าน", "type velora123", "submit", "wait 400",
                             "tap เข้าสู่ระบบ", "waitfor \"สมชาย ใจดี\" 8000", "wait 800"})
        app.send(line);
    ASSERT_EQ(app.ask("state")["scene"], "view.home") << app.lastLines();

    // 1. Redeem the in-app promotion: 10 red stamps, confirmed with the shown number.
    app.send("tapimage home_use.png");
    app.send("waitfor \"แลกส่วนลด 50 บาท\" 5000");
    app.send("tap \"แลกส่วนลด 50 บาท\"");
    app.send("waitfor กรอกหมายเลขยืนยัน 5000");
    json page = app.ask("dump");
    ASSERT_EQ(page["page"], "stampchange_by") << app.lastLines();
    const std::string number = numberAbove(page, "กรอกหมายเลขยืนยัน");
    ASSERT_FALSE(number.empty()) << page.dump();
    for (const std::string& line : {std::string("focus กรอกหมายเลขยืนยัน"), "type " + number,
                                   std::string("tap 312 120"), std::string("wait 400"),
                                   std::string("tap แลกซื้อ"), std::string("waitfor สำเร็จ 5000")})
        app.send(line);
    json alert = app.ask("alert");
    ASSERT_TRUE(alert.is_object()) << app.lastLines(60);
    EXPECT_EQ(alert["title"], "สำเร็จ");
    app.send("alertpress " + json(alert["buttons"][0]).dump());
    EXPECT_EQ(app.ask("state")["page"], "stampchange");

    // 2. At the counter: stamps by amount, the staff QR text carrying 30 baht.
    const std::string staff = "ST000001/30/DOC-9";
    for (const std::string& line :
         {std::string("waitfor ใช้แสตมป์แทนเงินสด 5000"), std::string("tap ใช้แสตมป์แทนเงินสด"),
          std::string("waitfor \"Scan QR-CODE\" 5000"), std::string("tap \"Scan QR-CODE\""),
          "scan " + staff, std::string("waitfor \"คงเหลือ : 120\" 3000"), std::string("tap แลกซื้อ"),
          std::string("waitfor \"ยอดจ่าย : 30\" 5000"), std::string("waitfor 12345 5000"),
          std::string("wait 300")})
        app.send(line);
    json barcodes = app.ask("dump");
    ASSERT_EQ(barcodes["page"], "stampchange_confirm_barcode") << app.lastLines();
    EXPECT_TRUE(contains(texts(barcodes), staff));
    const fs::path shot = folder_ / "barcodes.png";
    app.send("screenshot " + shot.string());
    app.ask("state");
    const auto symbols = barcodesOn(shot);
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), staff), symbols.end())
        << "decoded: " << json(symbols).dump();
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), "12345"), symbols.end());

    // 3. Give 25 Velora stamps to the second demo member.
    for (const char* line : {"tap ย้อนกลับ", "waitfor รายการแสตมป์พร้อมใช้งาน 5000", "tap ย้อนกลับ",
                             "wait 400", "tapimage J_pay_transfer.png",
                             "waitfor แสตมป์เวโลรา 5000", "tap แสตมป์เวโลรา", "scan 6100002",
                             "waitfor \"โอนเลขบัญชี : 6100002\" 5000"})
        app.send(line);
    page = app.ask("dump");
    std::string transferNumber;
    for (const auto& t : texts(page))
        if (t.rfind("หมายเลขยืนยัน : ", 0) == 0) transferNumber = t.substr(std::string("หมายเลขยืนยัน : ").size());
    ASSERT_FALSE(transferNumber.empty()) << page.dump();
    for (const std::string& line :
         {std::string("focus จำนวนที่ต้องการโอน"), std::string("type 25"),
          std::string("focus ใส่หมายเลขยืนยัน"), "type " + transferNumber, std::string("tap 312 120"),
          std::string("wait 400"), std::string("tap ตกลง"), std::string("waitfor โอนแสตมป์สำเร็จ 5000")})
        app.send(line);
    alert = app.ask("alert");
    ASSERT_TRUE(alert.is_object()) << app.lastLines();
    app.send("alertpress " + json(alert["buttons"][0]).dump());

    // 4. The stamp book shows what is left: 40 - 10 red, 150 - 30 - 25 Velora.
    for (const char* line : {"waitfor เลือกชนิดแสตมป์ 5000", "tap ย้อนกลับ", "wait 400",
                             "tapimage J_stamp_book_2.png", "waitfor แสตมป์แดง 5000"})
        app.send(line);
    json book = app.ask("dump");
    ASSERT_EQ(book["page"], "stampbook") << app.lastLines();
    const auto shown = texts(book);
    EXPECT_TRUE(contains(shown, "30")) << book.dump();
    EXPECT_TRUE(contains(shown, "95")) << book.dump();
    EXPECT_FALSE(contains(shown, "150"));
    EXPECT_FALSE(contains(shown, "40"));

    // 5. A stamp-deduction QR for the shop: 5 Velora stamps; the code on the screen reads back.
    for (const char* line : {"tap ย้อนกลับ", "wait 400", "tapimage J_stamp_qr_cut.png",
                             "waitfor แสตมป์เวโลรา 5000", "tap แสตมป์เวโลรา", "scan 6100003",
                             "waitfor \"จำนวนที่ใช้ได้ : 95\" 5000"})
        app.send(line);
    page = app.ask("dump");
    std::string qrNumber;
    for (const auto& t : texts(page))
        if (t.rfind("หมายเลขยืนยัน : ", 0) == 0) qrNumber = t.substr(std::string("หมายเลขยืนยัน : ").size());
    ASSERT_FALSE(qrNumber.empty()) << page.dump();
    for (const std::string& line :
         {std::string("focus จำนวนแสตมป์"), std::string("type 05"), std::string("focus ใส่หมายเลขยืนยัน"),
          "type " + qrNumber, std::string("tap 312 120"), std::string("wait 400"), std::string("tap ตกลง"),
          std::string("waitfor \"ชำระจำนวน : 5 ดวง\" 5000"), std::string("wait 1500")})
        app.send(line);
    const std::string deduction = "12/6100003/6100001/5/C2MCreate";
    EXPECT_TRUE(contains(texts(app.ask("dump")), deduction + " #for test"));
    const fs::path qrShot = folder_ / "qr.png";
    app.send("screenshot " + qrShot.string());
    app.ask("state");
    EXPECT_EQ(barcodesOn(qrShot, ZXing::BarcodeFormat::QRCode), std::vector<std::string>{deduction});

    app.send("quit");
    EXPECT_TRUE(app.failures().empty()) << app.failures().front() << "\n" << app.lastLines();

    auto mine = balancesOf(store.address(), "6100001");
    EXPECT_EQ(mine["10"], 30);
    EXPECT_EQ(mine["12"], 95);
    auto theirs = balancesOf(store.address(), "6100002");
    EXPECT_EQ(theirs["12"], 55);  // 30 of their own and the 25 given
}

}  // namespace
