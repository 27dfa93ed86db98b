/*
 * Builds the shop, coupon and referrer pages as HTML text and serves the drawn product pictures.
 * StorePages::render picks the page by path: coupon, referrer and picture paths are answered at
 * once, while shop paths first go through shopper, which finds the member from the uid parameter
 * or the cookie token. The goods come from a fixed table in the code, whereas carts and orders
 * live in the database and refer to products by code. Tokens and pictures are kept in memory,
 * shared between requests under one mutex.
 */
#include "store_pages.h"

#include <cstdio>
#include <vector>

#include "engine/percent_codec.h"
#include "operation.h"
#include "password_hash.h"
#include "shop_pictures.h"
#include "stamp_ledger.h"

namespace store {

namespace {

// One entry of the fixed product table. Carts and orders store just the code, so changing a code
// here detaches existing rows from their product, and the readers below then skip them.
struct Product {
    const char* code;
    const char* name;
    const char* blurb;
    // The prices in the table are whole numbers, which a double holds exactly, so line sums and
    // totals pick up no rounding error.
    double price;
    bool preorder;
    const char* look;    // the drawing of its picture
    const char* colour;  // "#rrggbb"
};
const Product kProducts[] = {
    {"P001", "กระเป๋าผ้าเวโลรา", "ผ้าแคนวาสหนา ใส่ของได้เยอะ", 290, false, "bag", "#9e1d22"},
    {"P002", "แก้วน้ำเก็บความเย็น", "เก็บความเย็นได้นาน 12 ชั่วโมง", 450, false, "tumbler", "#1f6fb2"},
    {"P003", "ชุดชาไทยพรีเมียม", "ใบชาคัดพิเศษ พร้อมแก้วชง", 320, false, "tea", "#c0601a"},
    {"P004", "ผ้าขนหนูลายช้าง", "ฝ้ายแท้ นุ่ม ซับน้ำดี", 180, false, "towel", "#2e8b57"},
    {"P005", "หูฟังไร้สายรุ่นใหม่", "ส่งของภายใน 30 วันหลังจอง", 1890, true, "headphones", "#6a3fa0"},
    {"P006", "นาฬิกาข้อมือรุ่นพิเศษ", "ผลิตจำนวนจำกัด ส่งเดือนหน้า", 3500, true, "watch", "#b8860b"},
};

// Also serves as the check on codes that come from a request: an empty or unknown code gives null.
// The pointers lead into the static table and stay valid while the program runs, so callers may
// keep them.
const Product* findProduct(const std::string& code) {
    for (const auto& p : kProducts)
        if (code == p.code) return &p;
    return nullptr;
}

// Used both to write image links and to recognise the requested path in productPicture, so the two
// cannot drift apart.
std::string pictureUrl(const Product& p) { return std::string("/velora/shop/img/") + p.code + ".png"; }

// The result goes straight into an href, so the query must come in already HTML-escaped, with its
// ampersands written as entities.
std::string orderLink(const std::string& query) { return "/velora/shop/order/index.php?" + query; }

std::string baht(double value) {
    char buf[32];
    // snprintf cuts off at the buffer size instead of writing past it. The full table at 99 pieces
    // each comes to 656370.00, far below 32 characters.
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
}

// The pages are laid out for a phone about 320 px wide; they use only what small HTML
// engines draw well: blocks, tables, rounded boxes and plain colours.
const char* const kStyle =
    "body{margin:0;background:#f4eef0;color:#333;font-size:15px;line-height:1.4}"
    ".top{background:#9e1d22;color:#fff;padding:8px 12px 10px 12px}"
    ".top .title{font-size:20px;font-weight:bold}.top .hello{font-size:13px;color:#f6d7da}"
    ".box{background:#fff;margin:8px;padding:10px 12px;border-radius:10px}"
    ".note{background:#e9f6ec;color:#1e6b34;margin:8px;padding:8px 12px;border-radius:10px}"
    ".empty{text-align:center;color:#888;padding:24px 12px}"
    "table.grid{width:100%;border-spacing:0;padding:4px}table.grid "
    "td{width:50%;vertical-align:top;padding:4px}"
    ".card{background:#fff;border-radius:10px;padding:6px 6px 8px 6px}"
    ".card img{display:block;border-radius:8px}"
    ".name{font-weight:bold;font-size:14px;margin-top:4px}.blurb{font-size:12px;color:#777;margin-top:2px}"
    ".price{color:#9e1d22;font-weight:bold}.big{font-size:20px}"
    ".badge{margin-top:4px;white-space:nowrap}"
    ".tag{background:#f0c14b;color:#5a3b00;font-size:11px;padding:1px 6px;border-radius:8px}"
    "a.btn{display:block;background:#9e1d22;color:#fff;text-align:center;text-decoration:none;"
    "border-radius:14px;padding:5px 0;margin-top:6px;font-size:14px}"
    "a.wide{margin:8px 0 0 0;padding:8px 0;font-size:16px}"
    "a.small{color:#9e1d22;font-size:13px;text-decoration:none;border:1px solid #9e1d22;"
    "border-radius:10px;padding:1px 8px}"
    "table.lines{width:100%;border-spacing:0}table.lines td{vertical-align:middle;padding:4px 2px}"
    ".sum{text-align:right;white-space:nowrap}"
    ".status{color:#1f6fb2;font-weight:bold}"
    ".ticket{background:#fff;margin:8px;border-radius:10px}"
    ".ticket td{vertical-align:middle}"
    ".stub{background:#9e1d22;color:#fff;text-align:center;width:84px;padding:10px 4px;"
    "border-radius:10px 0 0 10px}"
    ".stub .big{color:#fff}.ticket .info{padding:8px 10px}.ticket .blurb{display:block;margin-top:6px}";

// Escapes title and hello itself but inserts body as it is, so whoever builds the body must escape
// each outside value in it. An empty hello leaves out the greeting line.
std::string page(const std::string& title, const std::string& hello, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"th\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           htmlEscape(title) + "</title><style>" + kStyle + "</style></head><body><div class=\"top\">" +
           (hello.empty() ? std::string() : "<div class=\"hello\">" + htmlEscape(hello) + "</div>") +
           "<div class=\"title\">" + htmlEscape(title) + "</div></div>\n" + body + "\n</body></html>\n";
}

// Gives an empty text both for an unknown id and for a member without a name; callers treat the
// two alike, as not found.
std::string memberName(Connection& conn, const std::string& id) {
    auto& st = conn.prepare("SELECT name FROM members WHERE id = ?1");
    st.bind(1, id);
    std::string name = st.step() ? st.text(0) : std::string();
    st.reset();
    return name;
}

// A preorder product differs in its badge and button label only; both kinds use the same add link
// and land in the same cart.
std::string productCard(const Product& p) {
    return "<div class=\"card\"><img src=\"" + pictureUrl(p) + "\" width=\"136\" height=\"102\" alt=\"\">" +
           (p.preorder ? "<div class=\"badge\"><span class=\"tag\">สินค้าจอง</span></div>" : "") +
           "<div class=\"name\">" + htmlEscape(p.name) + "</div><div class=\"blurb\">" + htmlEscape(p.blurb) +
           "</div><span class=\"price\">" + baht(p.price) + " บาท</span><a class=\"btn\" href=\"" +
           orderLink(std::string("pg=cart&amp;add=") + p.code) + "\">" +
           (p.preorder ? "จองสินค้า" : "หยิบใส่ตะกร้า") + "</a></div>";
}

std::string productList(bool preorder) {
    std::vector<const Product*> shown;
    for (const auto& p : kProducts)
        if (p.preorder == preorder) shown.push_back(&p);
    std::string html = "<table class=\"grid\">";
    // Takes two products per row. With an odd number the last row gets an empty second cell, which
    // keeps the card at half width; the four regular products fill two rows.
    for (std::size_t i = 0; i < shown.size(); i += 2) {
        html += "<tr><td>" + productCard(*shown[i]) + "</td><td>" +
                (i + 1 < shown.size() ? productCard(*shown[i + 1]) : std::string()) + "</td></tr>";
    }
    return html + "</table>";
}

// Adds one piece of a product, removes a product, or both, in one transaction. Codes that
// findProduct does not know are ignored. Adding runs first, so the same code in both parameters
// ends with the product gone.
void changeCart(Pool& pool, Connection& conn, const std::string& uid, const std::string& add,
                const std::string& remove) {
    WriteTransaction tx(pool, conn);
    if (const Product* p = findProduct(add)) {
        // A first add inserts quantity 1 and later ones count up to a ceiling of 99: 98 becomes
        // 99, and 99 stays 99.
        auto& st = conn.prepare(
            "INSERT INTO shop_cart (uid, product, quantity) VALUES (?1, ?2, 1) "
            "ON CONFLICT(uid, product) DO UPDATE SET quantity = MIN(quantity + 1, 99)");
        st.bind(1, uid).bind(2, p->code);
        st.step();
    }
    if (findProduct(remove)) {
        // Deletes the whole row, so all pieces of the product go at once, not just one.
        auto& st = conn.prepare("DELETE FROM shop_cart WHERE uid = ?1 AND product = ?2");
        st.bind(1, uid).bind(2, remove);
        st.step();
    }
    tx.commit();
}

const char* const kEmptyCart = "<div class=\"box empty\">ตะกร้าสินค้าว่างเปล่า<br>เลือกสินค้าที่หน้าร้านค้าได้เลย</div>";

// Works in a fixed order: apply add or remove, read the cart, then either place the order or show
// the cart. The change is committed before the read, so the page already shows it.
std::string cartPage(Pool& pool, Connection& conn, const std::string& uid, const PageRequest& req) {
    auto param = [&](const char* key) {
        auto it = req.params.find(key);
        return it == req.params.end() ? std::string() : it->second;
    };
    std::string body;
    if (!param("add").empty() || !param("remove").empty()) {
        changeCart(pool, conn, uid, param("add"), param("remove"));
        // Looked up again so that the note appears for real products only and shows the table's
        // name, not text from the request.
        if (const Product* added = findProduct(param("add")))
            body += "<div class=\"note\">เพิ่ม " + htmlEscape(added->name) + " ลงในตะกร้าแล้ว</div>";
    }
    // Summed either by the checkout or by the cart table below, not both, because the checkout
    // branch returns on each of its paths.
    double total = 0;
    struct Line {
        const Product* product;
        long long quantity;
    };
    // Shared by the plain view and the checkout, so both see the cart by the same rule: rows whose
    // product is no longer in the table are left out.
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
    // This first read happens without the lock, so showing a cart or checking out an empty one
    // does not hold up writers.
    if (param("checkout") == "1" && !lines.empty()) {
        WriteTransaction tx(pool, conn);
        // Read again under the lock: what another request put in meanwhile is ordered too,
        // never cleared away unordered.
        lines = readCart();
        // Another request may have ordered the cart between the first read and the lock. Without
        // this check a repeated checkout would store an order with no items and a total of 0.00.
        if (lines.empty()) return kEmptyCart;
        for (const auto& l : lines) total += l.product->price * static_cast<double>(l.quantity);
        auto& order = conn.prepare("INSERT INTO shop_orders (uid, total, at) VALUES (?1, ?2, ?3)");
        // The total is stored as text with two decimals: two of P001 and one of P002 give 1030.00.
        // Later price changes in the table therefore do not alter past orders.
        order.bind(1, uid).bind(2, baht(total)).bind(3, nowText());
        order.step();
        // Must be read before the items are inserted, since each of those inserts moves
        // lastInsertId on to its own row.
        std::int64_t orderId = conn.lastInsertId();
        for (const auto& l : lines) {
            auto& item = conn.prepare(
                "INSERT INTO shop_order_items (order_id, product, quantity) VALUES (?1, ?2, ?3)");
            item.bind(1, orderId).bind(2, l.product->code).bind(3, static_cast<std::int64_t>(l.quantity));
            item.step();
            item.reset();
        }
        // Part of the same transaction as the order, so the cart is emptied and the order appears
        // together at the commit.
        auto& clear = conn.prepare("DELETE FROM shop_cart WHERE uid = ?1");
        clear.bind(1, uid);
        clear.step();
        tx.commit();
        return "<div class=\"note\">สั่งซื้อเรียบร้อยแล้ว</div><div class=\"box\">เลขที่คำสั่งซื้อ <b>" +
               std::to_string(orderId) + "</b><br>ยอดรวม <span class=\"price big\">" + baht(total) +
               " บาท</span><a class=\"btn wide\" href=\"" + orderLink("pg=history") +
               "\">ดูประวัติการสั่งซื้อ</a></div>";
    }
    // Keeps body in front, so a note built above is still shown with the empty cart.
    if (lines.empty()) return body + kEmptyCart;
    body += "<div class=\"box\"><table class=\"lines\">";
    for (const auto& l : lines) {
        double sum = l.product->price * static_cast<double>(l.quantity);
        total += sum;
        body += "<tr><td width=\"60\"><img src=\"" + pictureUrl(*l.product) +
                "\" width=\"56\" height=\"42\" alt=\"\"></td><td><b>" + htmlEscape(l.product->name) +
                "</b><br>" + baht(l.product->price) + " × " + std::to_string(l.quantity) +
                "<br><a class=\"small\" href=\"" +
                orderLink(std::string("pg=cart&amp;add=") + l.product->code) +
                "\">+1</a> <a class=\"small\" href=\"" +
                orderLink(std::string("pg=cart&amp;remove=") + l.product->code) +
                "\">ลบ</a></td><td class=\"sum price\">" + baht(sum) + "</td></tr>";
    }
    body += "</table></div><div class=\"box\">ยอดรวม <span class=\"price big\">" + baht(total) +
            " บาท</span><a class=\"btn wide\" href=\"" + orderLink("pg=cart&amp;checkout=1") +
            "\">สั่งซื้อ</a></div>";
    return body;
}

// Shows the newest 50 orders for both the tracking and the history page; tracking just adds the
// status line to each order.
std::string ordersPage(Connection& conn, const std::string& uid, bool tracking) {
    auto& st = conn.prepare("SELECT id, total, at FROM shop_orders WHERE uid = ?1 ORDER BY id DESC LIMIT 50");
    st.bind(1, uid);
    struct Order {
        std::int64_t id;
        std::string total, at;
    };
    // The orders are collected and their statement is reset before the item queries start, so the
    // outer query is not left open while others run for each order.
    std::vector<Order> orders;
    while (st.step()) orders.push_back({st.integer(0), st.text(1), st.text(2)});
    st.reset();
    std::string body;
    for (const auto& o : orders) {
        std::string items;
        auto& lines = conn.prepare("SELECT product, quantity FROM shop_order_items WHERE order_id = ?1");
        lines.bind(1, o.id);
        // Items whose product has left the table are not listed, yet the order's stored total
        // still includes them.
        while (lines.step())
            if (const Product* p = findProduct(lines.text(0)))
                items += "<br>" + htmlEscape(p->name) + " × " + std::to_string(lines.integer(1));
        lines.reset();
        body += "<div class=\"box\"><b>คำสั่งซื้อ " + std::to_string(o.id) + "</b> <span class=\"blurb\">" +
                htmlEscape(o.at) + "</span>" + items + "<br>ยอดรวม <span class=\"price\">" +
                htmlEscape(o.total) + " บาท</span>" +
                (tracking ? "<br>สถานะ: <span class=\"status\">กำลังจัดส่ง</span>" : "") + "</div>";
    }
    if (body.empty()) body = "<div class=\"box empty\">ยังไม่มีคำสั่งซื้อ</div>";
    return body;
}

// Needs no member: it lists each coupon group as a ticket with its price on the stub, followed by
// the shops by code. It returns a complete page, unlike cartPage and ordersPage, whose result
// render still has to wrap.
std::string couponPage(Connection& conn) {
    std::string body = "<div class=\"box\">คูปองส่วนลดจากร้านค้าที่ร่วมรายการ สะสมและใช้ได้ที่เคาน์เตอร์ของร้าน</div>";
    auto& st = conn.prepare("SELECT name, price FROM coupon_groups ORDER BY id");
    while (st.step())
        body += "<table class=\"ticket\" width=\"304\"><tr><td class=\"stub\"><span class=\"big\">" +
                htmlEscape(st.text(1)) + "</span><br>บาท</td><td class=\"info\"><b>" +
                htmlEscape(st.text(0)) +
                "</b><br><span class=\"blurb\">ใช้ได้ที่ร้านค้าที่ร่วมรายการ</span></td></tr></table>";
    st.reset();
    body += "<div class=\"box\"><b>ร้านค้าที่ร่วมรายการ</b>";
    auto& shops = conn.prepare("SELECT code, name FROM shops ORDER BY code");
    while (shops.step())
        body += "<br>" + htmlEscape(shops.text(1)) + " <span class=\"blurb\">(" + htmlEscape(shops.text(0)) +
                ")</span>";
    shops.reset();
    return page("คูปองร้านค้า", "", body + "</div>");
}

// Shows a member's referral code as a QR image, which the browser fetches by a path on the same
// server. The member's name is looked up first, so no code is shown for an id that is unknown.
std::string referrerPage(Connection& conn, const std::string& id) {
    std::string name = memberName(conn, id);
    if (id.empty() || name.empty()) return page("QR ผู้แนะนำ", "", "<div class=\"box\">ไม่พบข้อมูลสมาชิก</div>");
    // This text is what a scan yields. Below it is percent-encoded first, to fit in a query value,
    // and HTML-escaped second, to fit in the attribute; the order matters because the browser
    // undoes the HTML layer first.
    std::string link = "VELORA-REF:" + id;
    return page("QR ผู้แนะนำ", "",
                "<div class=\"box\" style=\"text-align:center\">ผู้แนะนำ: <b>" + htmlEscape(name) +
                    "</b><br>รหัสสมาชิก " + htmlEscape(id) +
                    "<br><img alt=\"QR\" width=\"200\" height=\"200\" "
                    "src=\"/v1/create-qr-code/?size=200x200&amp;data=" +
                    htmlEscape(eng::urlEncode(link)) +
                    "\"><br>ให้เพื่อนสแกน QR นี้ตอนสมัครสมาชิก รับแสตมป์พิเศษทั้งสองฝ่าย</div>");
}

}  // namespace

// Goes through the input once, so the ampersands it writes are not escaped again. Text that is
// already escaped would be escaped twice, so pass raw text, once. Bytes of Thai letters in UTF-8
// never equal these ASCII characters and pass unchanged.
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

// Finds out who is shopping. A uid parameter wins over the cookie, so opening the shop with
// another uid switches the member, and each such request gets a fresh token. With neither a uid
// nor a known token, both fields come back empty.
StorePages::Shopper StorePages::shopper(const PageRequest& req) {
    constexpr std::size_t kMostShoppers = 50000;
    std::lock_guard lock(mutex_);
    if (auto it = req.params.find("uid"); it != req.params.end() && !it->second.empty()) {
        std::string token = randomHex(16);
        shoppers_[token] = it->second;
        // Each token is put in the map and in the queue under the same lock; the queue keeps the
        // order of issue, which the map, sorted by token, cannot tell.
        shopperOrder_.push_back(token);
        // Drops the oldest tokens once more than 50000 exist, so memory stays bounded. A browser
        // holding a dropped token counts as unknown until the shop is opened with uid again.
        while (shopperOrder_.size() > kMostShoppers) {
            shoppers_.erase(shopperOrder_.front());
            shopperOrder_.pop_front();
        }
        return {it->second, std::move(token)};
    }
    // A visitor known by cookie gets no new token, so newCookie stays empty and the browser keeps
    // the one it has.
    if (auto it = shoppers_.find(req.shopCookie); !req.shopCookie.empty() && it != shoppers_.end())
        return {it->second, {}};
    return {};
}

// Returns null for paths that belong to no product, which lets render try it on any path. The
// pointer stays valid after the lock is released, because map entries do not move and nothing here
// erases them.
const std::string* StorePages::productPicture(const std::string& path) {
    for (const auto& p : kProducts) {
        if (path != pictureUrl(p)) continue;
        std::lock_guard lock(mutex_);
        // Reached for product paths only, so the cache cannot grow beyond one picture per product
        // whatever paths are requested.
        auto [it, made] = pictures_.try_emplace(path);
        // Drawn while the lock is held, so simultaneous first requests do not draw twice; shopper
        // waits on the same mutex meanwhile.
        if (made) it->second = drawProductPicture(p.look, parseColour(p.colour));
        return &it->second;
    }
    return nullptr;
}

std::optional<PageReply> StorePages::render(Pool& pool, Connection& conn, const PageRequest& req) {
    auto param = [&](const char* key) {
        auto it = req.params.find(key);
        return it == req.params.end() ? std::string() : it->second;
    };
    // This page and the two below are answered before shopper is called, so they need no member
    // and hand out no tokens.
    if (req.path == "/velora/coupon" || req.path == "/velora/coupon/") return PageReply{couponPage(conn), {}};
    if (req.path == "/velora/qrcode/index.php") return PageReply{referrerPage(conn, param("idmember")), {}};
    if (const std::string* png = productPicture(req.path)) return PageReply{*png, {}, "image/png"};

    bool shopHome = req.path == "/velora/shop/index.php";
    bool shopOrder = req.path == "/velora/shop/order/index.php";
    if (!shopHome && !shopOrder) return std::nullopt;
    const Shopper visitor = shopper(req);
    const std::string& uid = visitor.uid;
    std::string name = uid.empty() ? std::string() : memberName(conn, uid);
    // Covers a visitor without uid as well as a uid that has no member. The reply carries no
    // cookie, so the browser is not told to remember such an id.
    if (name.empty())
        return PageReply{
            page("ซื้อสินค้าออนไลน์", "", "<div class=\"box empty\">กรุณาเข้าสู่ระบบสมาชิกก่อนซื้อสินค้า</div>"), {}};

    const std::string hello = "สวัสดีคุณ " + name;
    // The shop's front path ignores pg. On the order path pg decides, and a missing or unknown
    // value falls through to nothing, the same answer as for an unknown path.
    std::string pg = shopHome ? "home" : param("pg");
    std::string title, body;
    if (pg == "home") {
        title = "ร้านค้าออนไลน์";
        body = productList(false);
    } else if (pg == "preorder") {
        title = "จองสินค้า";
        body = productList(true);
    } else if (pg == "cart") {
        title = "ตะกร้าสินค้า";
        body = cartPage(pool, conn, uid, req);
    } else if (pg == "tag") {
        title = "ติดตามสินค้า";
        body = ordersPage(conn, uid, true);
    } else if (pg == "history") {
        title = "ประวัติการสั่งซื้อ";
        body = ordersPage(conn, uid, false);
    } else {
        return std::nullopt;
    }
    // Passes on the token from shopper, if one was just made; without it the order pages, opened
    // later without uid, could not tell whose cart to show.
    return PageReply{page(title, hello, body), visitor.newCookie};
}

}  // namespace store
