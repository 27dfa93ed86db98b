// One tap, one request, through the real `velora` and its real HTTP client: the app talks to
// the stand-in store through a proxy in this test that passes every request on, except
// those of the operation under test, which it reads whole and then answers by closing the
// connection. For every operation that moves value or changes the account, and for the
// shop's first page, the tap that sends it reaches the proxy exactly once, and the member
// sees the network-failure outcome: the offline scene alone for a web-service call, the web
// view's error alert over the shop page for the page.
#include <httplib.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../platform/support/dropping_server.h"
#include "end_to_end_test.h"
#include "piped_app.h"

namespace {

using nlohmann::json;
using testing_support::DroppingServer;

constexpr const char* kShopPage = "/velora/shop/index.php";

// True when the request is the one under test: a web-service call of `service`, or, for
// "shop", the shop's first page.
bool isUnderTest(const DroppingServer::Request& r, const std::string& service) {
    if (service == "shop") return r.target.rfind(kShopPage, 0) == 0;
    return r.formField("service") == service;
}

// Passes a request on to the store and gives back its whole reply as sent on the wire.
std::string forward(const std::string& store, const DroppingServer::Request& r) {
    httplib::Client client(store);
    httplib::Headers headers;
    std::string contentType = "application/octet-stream";
    std::size_t at = r.head.find("\r\n");
    while (at != std::string::npos && at + 2 < r.head.size()) {
        const std::size_t end = std::min(r.head.find("\r\n", at + 2), r.head.size());
        const std::string line = r.head.substr(at + 2, end - at - 2);
        at = end < r.head.size() ? end : std::string::npos;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        std::string value = line.substr(line.find_first_not_of(' ', colon + 1));
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (lower == "content-type")
            contentType = value;
        else if (lower == "cookie" || lower == "accept-language" || lower == "accept")
            headers.emplace(name, value);
    }
    httplib::Result res = r.method == "POST" ? client.Post(r.target, headers, r.body, contentType)
                                             : client.Get(r.target, headers);
    if (!res) return "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
    std::string out = "HTTP/1.1 " + std::to_string(res->status) + " OK\r\n";
    for (const auto& [name, value] : res->headers) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (lower == "content-length" || lower == "transfer-encoding" || lower == "connection" ||
            lower == "keep-alive")
            continue;
        out += name + ": " + value + "\r\n";
    }
    return out + "Content-Length: " + std::to_string(res->body.size()) + "\r\n\r\n" + res->body;
}

// The confirmation number the page shows after "หมายเลขยืนยัน : ".
std::string labelledNumber(const json& dump) {
    const std::string label = "หมายเลขยืนยัน : ";
    for (const auto& text : e2e::dumpTexts(dump))
        if (text.rfind(label, 0) == 0) return text.substr(label.size());
    return {};
}

// The confirmation number shown as a digits-only text right above the field it is typed into.
std::string numberAbove(const json& dump, const std::string& placeholder) {
    double fieldY = -1;
    for (const auto& f : dump.value("fields", json::array()))
        if (f.value("placeholder", "") == placeholder) fieldY = f.value("y", 0.0);
    std::string best;
    double bestGap = 1e9;
    for (const auto& t : dump.value("texts", json::array())) {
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

struct Flow {
    const char* service;   // the operation under test ("shop": the shop's first page)
    const char* user;      // nullptr: from the login scene, without logging in
    const char* password;  //
    // The member's way to the tap and the tap itself. "read-number" reads the confirmation
    // number the page shows after its label, "read-above" the one above its field (before
    // the keyboard lifts the form); "{number}" in a later line is that number.
    std::vector<std::string> lines;
};

const std::vector<std::string> kStampMenu = {
    "tapimage assets/bb2.png",          "waitfor คูปอง 5000",    "wait 400",
    "tapimage assets/J_stamp_book.png", "waitfor ใช้แสตมป์ 5000", "wait 400"};
const std::vector<std::string> kCouponMenu = {
    "tapimage assets/bb2.png",        "waitfor คูปอง 5000", "wait 400", "tapimage J_cart_api.png",
    "waitfor ประวัติการใช้งานคูปอง 5000", "wait 400"};

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Flow kFlows[] = {
    {"StampTransfer", "somchai", "velora123",
     join(kStampMenu,
          {"tapimage J_pay_transfer.png", "waitfor แสตมป์เวโลรา 5000", "tap แสตมป์เวโลรา", "scan 6100002",
           "waitfor \"โอนเลขบัญชี : 6100002\" 5000", "read-number", "focus จำนวนที่ต้องการโอน", "type 25",
           "focus ใส่หมายเลขยืนยัน", "type {number}", "tap 312 120", "wait 400", "tap ตกลง"})},
    {"UsesStamp", "somchai", "velora123",
     join(kStampMenu, {"tapimage J_stamp_exchange.png", "waitfor \"แลกส่วนลด 50 บาท\" 5000",
                       "tap \"แลกส่วนลด 50 บาท\"", "waitfor กรอกหมายเลขยืนยัน 5000", "read-above",
                       "focus กรอกหมายเลขยืนยัน", "type {number}", "tap 312 120", "wait 400", "tap แลกซื้อ"})},
    {"UsesCoupon", "somchai", "velora123",
     join(kCouponMenu, {"tapimage J_cart_api.png", "waitfor \"คูปองกลุ่ม : คูปองส่วนลด 100 บาท\" 5000", "wait 300",
                        "tap \"คูปองกลุ่ม : คูปองส่วนลด 100 บาท\"", "waitfor \"รหัสคูปอง : CP2010001\" 5000",
                        "tap \"รหัสคูปอง : CP2010001\"", "scan SP000001", "waitfor \"QRCODE :  SP000001\" 5000",
                        "wait 300", "tap ตกลง"})},
    {"CouponTransfer", "somchai", "velora123",
     join(kCouponMenu, {"tapimage J_pay_transfer.png", "waitfor \"คูปองกลุ่ม : คูปองเครื่องดื่มฟรี 1 แก้ว\" 5000",
                        "wait 300", "tap \"คูปองกลุ่ม : คูปองเครื่องดื่มฟรี 1 แก้ว\"",
                        "waitfor \"คูปองหมายเลข : CP2020001\" 5000", "tap \"คูปองหมายเลข : CP2020001\"",
                        "scan 6100002", "waitfor \"ผู้รับ :  6100002\" 5000", "wait 300", "tap ตกลง"})},
    {"GiftVoucher",
     "somchai",
     "velora123",
     {"tapimage assets/bb2.png", "waitfor ร้านค้า 5000", "wait 400", "tapimage giftvoucher.png",
      "scan GV100001"}},
    {"StampTransfer",
     "shop01",
     "shop1234",
     {"tapimage assets/menu.png", "wait 500", "tap เมนูร้านค้า", "waitfor หักแสตมป์ลูกค้า 5000", "wait 400",
      "tapimage J_pay_point.png", "scan 6100002", "waitfor แสตมป์เวโลรา 5000", "tap แสตมป์เวโลรา",
      "waitfor \"บัญชีลูกค้า : 6100002\" 5000", "focus จำนวนแสตมป์", "type 4", "read-number",
      "focus ใส่หมายเลขยืนยัน", "type {number}", "wait 400", "submit", "wait 400", "tap ตกลง"}},
    {"change_pwd",
     "somchai",
     "velora123",
     {"tapimage assets/menu.png", "wait 500", "tap ข้อมูลส่วนตัว", "waitfor บัญชีของฉัน 3000", "wait 500",
      "tapimage assets/J_user_password.png", "waitfor เปลี่ยนรหัส 3000", "wait 300", "focus \"รหัสผ่าน\"",
      "type velora123", "focus \"รหัสผ่านใหม่\"", "type N3w-secret", "focus \"ยืนยันรหัสผ่านใหม่\"",
      "type N3w-secret", "wait 400", "tap \"เปลี่ยนรหัส\""}},
    {"regis_member",
     nullptr,
     nullptr,
     {"waitfor \"เข้าสู่ระบบ\" 8000",
      "wait 1500",
      "tap \"สมัครสมาชิก\"",
      "waitfor \"ย้อนกลับ\" 3000",
      "focus \"หมายเลขโทรศัพท์\"",
      "type 0891112233",
      "wait 400",
      "tap \"สมัครสมาชิก\"",
      "waitfor \"Confirm Password\" 5000",
      "focus \"ชื่อ-นามสกุล\"",
      "type \"สมหญิง สมัครใหม่\"",
      "focus \"อีเมล\"",
      "type somying@example.com",
      "focus \"ชื่อผู้ใช้\"",
      "type newmember",
      "focus \"รหัสผ่าน\"",
      "type Pw-12345",
      "focus \"ยืนยันรหัสผ่าน\"",
      "type Pw-12345",
      "wait 400",
      "tap \"สมัครสมาชิก\""}},
    {"SendSMS",
     nullptr,
     nullptr,
     {"waitfor \"ลืมรหัสผ่าน?\" 8000", "wait 1500", "tap \"ลืมรหัสผ่าน?\"", "wait 400", "focus \"หมายเลขโทรศัพท์\"",
      "type 0898765432", "wait 400", "tap \"ขอรหัสผ่านใหม่\""}},
    {"shop", "somchai", "velora123", {"tapimage assets/menu.png", "wait 500", "tap ช้อปปิ้ง"}},
};

void PrintTo(const Flow& flow, std::ostream* out) {
    *out << flow.service << " by " << (flow.user ? flow.user : "-");
}

class OneRequestEndToEnd : public e2e::EndToEndTest, public ::testing::WithParamInterface<Flow> {};

TEST_P(OneRequestEndToEnd, TheTapSendsItsRequestOnceAndALostReplyIsTheNetworkFailure) {
    const Flow& flow = GetParam();
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "velora-store did not report its address";
    const std::string storeAddress = store.address();
    const std::string service = flow.service;
    DroppingServer proxy([&](const DroppingServer::Request& r) -> std::optional<std::string> {
        if (isUnderTest(r, service)) return std::nullopt;
        return forward(storeAddress, r);
    });
    const std::string address = proxy.url("");

    e2e::PipedApp app(e2e::appBinary(), address, folder_ / "data");
    if (flow.user) {
        app.send(e2e::loginLines(flow.user, flow.password));
        app.send("wait 800");
        ASSERT_EQ(app.ask("state").value("scene", ""), "view.home") << app.lastLines();
    }
    std::string number;
    for (std::string line : flow.lines) {
        if (line == "read-number" || line == "read-above") {
            const json dump = app.ask("dump");
            number = line == "read-number" ? labelledNumber(dump) : numberAbove(dump, "กรอกหมายเลขยืนยัน");
            ASSERT_FALSE(number.empty()) << dump.dump();
            continue;
        }
        if (const auto at = line.find("{number}"); at != std::string::npos) line.replace(at, 8, number);
        app.send(line);
    }
    app.send("wait 2000");  // the offline scene's change takes 800 ms
    const json state = app.ask("state");
    const json alert = app.ask("alert");
    std::size_t sent = 0;
    for (const auto& r : proxy.requests()) sent += isUnderTest(r, service);
    EXPECT_EQ(sent, 1u) << "the tap's request reached the server once";
    if (service == "shop") {
        // The web view's own failure: its alert over the shop page.
        EXPECT_EQ(state.value("page", ""), "shop") << app.lastLines();
        EXPECT_EQ(alert.value("title", ""), "Error!") << alert.dump();
    } else {
        EXPECT_EQ(state.value("scene", ""), "offline") << app.lastLines();
        EXPECT_TRUE(alert.is_null()) << "the offline scene alone: " << alert.dump();
    }
    app.send("quit");
    EXPECT_TRUE(app.failures().empty()) << app.failures().front() << "\n" << app.lastLines(40);
}

INSTANTIATE_TEST_SUITE_P(Flows, OneRequestEndToEnd, ::testing::ValuesIn(kFlows),
                         [](const ::testing::TestParamInfo<Flow>& info) {
                             return std::string(info.param.service) + (info.param.user ? "_" : "") +
                                    (info.param.user ? info.param.user : "");
                         });

}  // namespace
