#include "store_pages.h"

#include <cstdio>

#include "engine/percent_codec.h"
#include "operation.h"
#include "stamp_ledger.h"

namespace store {

namespace {

struct Product {
    const char* code;
    const char* name;
    double price;
    bool preorder;
};
const Product kProducts[] = {
    {"P001", "กระเป๋าผ้าเวโลรา", 290, false}, {"P002", "แก้วน้ำเก็บความเย็น", 450, false},
    {"P003", "ชุดชาไทยพรีเมียม", 320, false},  {"P004", "ผ้าขนหนูลายช้าง", 180, false},
    {"P005", "หูฟังไร้สายรุ่นใหม่", 1890, true},  {"P006", "นาฬิกาข้อมือรุ่นพิเศษ", 3500, true},
};

const Product* findProduct(const std::string& code) {
    for (const auto& p : kProducts)
        if (code == p.code) return &p;
    return nullptr;
}

std::string baht(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
}

std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"th\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           htmlEscape(title) +
           "</title><style>"
           "body{font-family:sans-serif;margin:0;background:#f6f1f2;color:#333}"
           "h1{background:#8e1b3a;color:#fff;margin:0;padding:10px;font-size:20px}"
           ".box{background:#fff;margin:8px;padding:10px;border-radius:6px}"
           ".price{color:#8e1b3a;font-weight:bold}a.btn{background:#8e1b3a;color:#fff;padding:4px 8px;"
           "text-decoration:none;border-radius:4px}table{width:100%}td{padding:4px}"
           "</style></head><body><h1>" +
           htmlEscape(title) + "</h1>\n" + body + "\n</body></html>\n";
}

std::string memberName(Connection& conn, const std::string& id) {
    auto& st = conn.prepare("SELECT name FROM members WHERE id = ?1");
    st.bind(1, id);
    std::string name = st.step() ? st.text(0) : std::string();
    st.reset();
    return name;
}

std::string productList(bool preorder) {
    std::string html;
    for (const auto& p : kProducts) {
        if (p.preorder != preorder) continue;
        html += "<div class=\"box\"><b>" + htmlEscape(p.name) + "</b><br><span class=\"price\">" +
                baht(p.price) +
                " บาท</span> <a class=\"btn\" href=\"/velora/shop/order/index.php?pg=cart&amp;add=" + p.code +
                "\">" + (preorder ? "จองสินค้า" : "หยิบใส่ตะกร้า") + "</a></div>\n";
    }
    return html;
}

void changeCart(Pool& pool, Connection& conn, const std::string& uid, const std::string& add,
                const std::string& remove) {
    WriteTransaction tx(pool, conn);
    if (const Product* p = findProduct(add)) {
        auto& st = conn.prepare(
            "INSERT INTO shop_cart (uid, product, quantity) VALUES (?1, ?2, 1) "
            "ON CONFLICT(uid, product) DO UPDATE SET quantity = MIN(quantity + 1, 99)");
        st.bind(1, uid).bind(2, p->code);
        st.step();
    }
    if (findProduct(remove)) {
        auto& st = conn.prepare("DELETE FROM shop_cart WHERE uid = ?1 AND product = ?2");
        st.bind(1, uid).bind(2, remove);
        st.step();
    }
    tx.commit();
}

std::string cartPage(Pool& pool, Connection& conn, const std::string& uid, const PageRequest& req) {
    auto param = [&](const char* key) {
        auto it = req.params.find(key);
        return it == req.params.end() ? std::string() : it->second;
    };
    if (!param("add").empty() || !param("remove").empty())
        changeCart(pool, conn, uid, param("add"), param("remove"));
    std::string body;
    double total = 0;
    struct Line {
        const Product* product;
        long long quantity;
    };
    auto readCart = [&] {
        std::vector<Line> read;
        auto& st = conn.prepare("SELECT product, quantity FROM shop_cart WHERE uid = ?1 ORDER BY product");
        st.bind(1, uid);
        while (st.step())
            if (const Product* p = findProduct(st.text(0))) read.push_back({p, st.integer(1)});
        st.reset();
        return read;
    };
    std::vector<Line> lines = readCart();
    if (param("checkout") == "1" && !lines.empty()) {
        WriteTransaction tx(pool, conn);
        // Read again under the lock: what another request put in meanwhile is ordered too,
        // never cleared away unordered.
        lines = readCart();
        if (lines.empty()) return "<div class=\"box\">ตะกร้าสินค้าว่างเปล่า</div>";
        for (const auto& l : lines) total += l.product->price * static_cast<double>(l.quantity);
        auto& order = conn.prepare("INSERT INTO shop_orders (uid, total, at) VALUES (?1, ?2, ?3)");
        order.bind(1, uid).bind(2, baht(total)).bind(3, nowText());
        order.step();
        std::int64_t orderId = conn.lastInsertId();
        for (const auto& l : lines) {
            auto& item = conn.prepare(
                "INSERT INTO shop_order_items (order_id, product, quantity) VALUES (?1, ?2, ?3)");
            item.bind(1, orderId).bind(2, l.product->code).bind(3, static_cast<std::int64_t>(l.quantity));
            item.step();
            item.reset();
        }
        auto& clear = conn.prepare("DELETE FROM shop_cart WHERE uid = ?1");
        clear.bind(1, uid);
        clear.step();
        tx.commit();
        return "<div class=\"box\">สั่งซื้อเรียบร้อยแล้ว เลขที่คำสั่งซื้อ " + std::to_string(orderId) +
               " ยอดรวม <span class=\"price\">" + baht(total) + " บาท</span></div>" +
               "<div class=\"box\"><a "
               "href=\"/velora/shop/order/index.php?pg=history\">ดูประวัติการสั่งซื้อ</a></div>";
    }
    if (lines.empty()) return "<div class=\"box\">ตะกร้าสินค้าว่างเปล่า</div>";
    body += "<div class=\"box\"><table>";
    for (const auto& l : lines) {
        double sum = l.product->price * static_cast<double>(l.quantity);
        total += sum;
        body += "<tr><td>" + htmlEscape(l.product->name) + "</td><td>x" + std::to_string(l.quantity) +
                "</td><td class=\"price\">" + baht(sum) +
                "</td><td><a href=\"/velora/shop/order/index.php?pg=cart&amp;remove=" + l.product->code +
                "\">ลบ</a></td></tr>";
    }
    body += "</table><p>ยอดรวม <span class=\"price\">" + baht(total) +
            " บาท</span></p>"
            "<a class=\"btn\" href=\"/velora/shop/order/index.php?pg=cart&amp;checkout=1\">สั่งซื้อ</a></div>";
    return body;
}

std::string ordersPage(Connection& conn, const std::string& uid, bool tracking) {
    auto& st = conn.prepare("SELECT id, total, at FROM shop_orders WHERE uid = ?1 ORDER BY id DESC LIMIT 50");
    st.bind(1, uid);
    std::string body;
    while (st.step()) {
        body += "<div class=\"box\">คำสั่งซื้อ " + std::to_string(st.integer(0)) + " วันที่ " +
                htmlEscape(st.text(2)) + "<br>ยอดรวม <span class=\"price\">" + htmlEscape(st.text(1)) +
                " บาท</span>" + (tracking ? "<br>สถานะ: กำลังจัดส่ง" : "") + "</div>";
    }
    st.reset();
    if (body.empty()) body = "<div class=\"box\">ยังไม่มีคำสั่งซื้อ</div>";
    return body;
}

std::string shopMenu() {
    return "<div class=\"box\"><a href=\"/velora/shop/order/index.php?pg=home\">ร้านค้า</a> | "
           "<a href=\"/velora/shop/order/index.php?pg=preorder\">จองสินค้า</a> | "
           "<a href=\"/velora/shop/order/index.php?pg=cart\">ตะกร้า</a> | "
           "<a href=\"/velora/shop/order/index.php?pg=tag\">ติดตามสินค้า</a> | "
           "<a href=\"/velora/shop/order/index.php?pg=history\">ประวัติ</a></div>";
}

std::string couponPage(Connection& conn) {
    std::string body = "<div class=\"box\">คูปองส่วนลดจากร้านค้าที่ร่วมรายการ ใช้ได้ที่เคาน์เตอร์ของร้าน</div>";
    auto& st = conn.prepare("SELECT name, price FROM coupon_groups ORDER BY id");
    while (st.step())
        body += "<div class=\"box\"><b>" + htmlEscape(st.text(0)) + "</b><br>มูลค่า <span class=\"price\">" +
                htmlEscape(st.text(1)) + " บาท</span></div>";
    st.reset();
    body += "<div class=\"box\"><b>ร้านค้าที่ร่วมรายการ</b><ul>";
    auto& shops = conn.prepare("SELECT code, name FROM shops ORDER BY code");
    while (shops.step())
        body += "<li>" + htmlEscape(shops.text(1)) + " (" + htmlEscape(shops.text(0)) + ")</li>";
    shops.reset();
    return page("คูปองร้านค้า", body + "</ul></div>");
}

std::string referrerPage(Connection& conn, const std::string& id) {
    std::string name = memberName(conn, id);
    if (id.empty() || name.empty()) return page("QR ผู้แนะนำ", "<div class=\"box\">ไม่พบข้อมูลสมาชิก</div>");
    std::string link = "VELORA-REF:" + id;
    return page("QR ผู้แนะนำ", "<div class=\"box\" style=\"text-align:center\">ผู้แนะนำ: <b>" + htmlEscape(name) +
                                 "</b><br>รหัสสมาชิก " + htmlEscape(id) +
                                 "<br><img alt=\"QR\" width=\"200\" height=\"200\" "
                                 "src=\"/v1/create-qr-code/?size=200x200&amp;data=" +
                                 htmlEscape(eng::urlEncode(link)) +
                                 "\"><br>ให้เพื่อนสแกน QR นี้ตอนสมัครสมาชิก รับแสตมป์พิเศษทั้งสองฝ่าย</div>");
}

}  // namespace

std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string StorePages::shopper(const PageRequest& req) {
    std::lock_guard lock(mutex_);
    if (auto it = req.params.find("uid"); it != req.params.end() && !it->second.empty()) {
        shopperByClient_[req.client] = it->second;
        return it->second;
    }
    if (!req.cookieUid.empty()) return req.cookieUid;
    auto it = shopperByClient_.find(req.client);
    return it == shopperByClient_.end() ? std::string() : it->second;
}

std::optional<PageReply> StorePages::render(Pool& pool, Connection& conn, const PageRequest& req) {
    auto param = [&](const char* key) {
        auto it = req.params.find(key);
        return it == req.params.end() ? std::string() : it->second;
    };
    if (req.path == "/velora/coupon" || req.path == "/velora/coupon/") return PageReply{couponPage(conn), {}};
    if (req.path == "/velora/qrcode/index.php") return PageReply{referrerPage(conn, param("idmember")), {}};

    bool shopHome = req.path == "/velora/shop/index.php";
    bool shopOrder = req.path == "/velora/shop/order/index.php";
    if (!shopHome && !shopOrder) return std::nullopt;
    std::string uid = shopper(req);
    std::string name = uid.empty() ? std::string() : memberName(conn, uid);
    if (name.empty())
        return PageReply{page("ซื้อสินค้าออนไลน์", "<div class=\"box\">กรุณาเข้าสู่ระบบสมาชิกก่อนซื้อสินค้า</div>"), {}};

    std::string body = "<div class=\"box\">สวัสดีคุณ " + htmlEscape(name) + "</div>" + shopMenu();
    std::string pg = shopHome ? "home" : param("pg");
    std::string title;
    if (pg == "home") {
        title = "ร้านค้าออนไลน์";
        body += productList(false);
    } else if (pg == "preorder") {
        title = "จองสินค้า";
        body += productList(true);
    } else if (pg == "cart") {
        title = "ตะกร้าสินค้า";
        body += cartPage(pool, conn, uid, req);
    } else if (pg == "tag") {
        title = "ติดตามสินค้า";
        body += ordersPage(conn, uid, true);
    } else if (pg == "history") {
        title = "ประวัติการสั่งซื้อ";
        body += ordersPage(conn, uid, false);
    } else {
        return std::nullopt;
    }
    return PageReply{page(title, body), uid};
}

}  // namespace store
