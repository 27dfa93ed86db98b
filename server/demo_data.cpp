/*
 * Replaces the contents of the database with a fixed set of demo records. The static tables give
 * times as days from now, and loadDemoData turns them into dates on loading, so the set has
 * running, nearly finished and expired entries whenever it is loaded. All of it happens in one
 * write transaction. Rows that others refer to go in first, such as members before balances and
 * groups before coupons, because connections enforce foreign keys. run() inserts rows made of text
 * alone; rows that may need a null are bound by hand.
 */
#include "demo_data.h"

#include <ctime>
#include <string>

#include "operation.h"
#include "password_hash.h"
#include "schema.h"

namespace store {

namespace {

// Local time `days` (and `hours`) from now, as stored in the tables.
std::string fromNow(double days) { return timeTextFromNow(static_cast<long long>(days * 86400)); }

// Only oldId may be nullptr. The other fields go straight to bind as text, which cannot take a
// null pointer; use "" for a blank one.
struct DemoMember {
    const char* id;
    const char* username;
    const char* password;  // public test data; stored only as a salted hash
    const char* name;
    const char* idcard;
    const char* oldId;  // nullptr: no old card
    const char* email;
    const char* line;
    const char* phone;
    const char* address1;
    const char* address2;
    const char* cusType;
};

// The ids are repeated in kBalances, kCoupons and the shops insert, so change them together. The
// first member's idcard and old card also match the third old_customers row.
const DemoMember kMembers[] = {
    {"6100001", "somchai", "velora123", "สมชาย ใจดี", "3100100123456", "12345", "somchai@example.com",
     "somchai.j", "0812345678", "99/1 ถนนสุขุมวิท", "เขตวัฒนา กรุงเทพฯ 10110", "Member"},
    {"6100002", "suda", "velora456", "สุดา รักษ์ไทย", "3100100654321", nullptr, "suda@example.com", "",
     "0898765432", "12 ถนนนิมมานเหมินท์", "เชียงใหม่ 50200", "Member"},
    {"6100003", "shop01", "shop1234", "ร้านกาแฟเวโลรา", "0105560001234", nullptr, "cafe@example.com", "",
     "021234567", "ชั้น 1 อาคารเวโลรา", "กรุงเทพฯ", "ServicePoint"},
};

// The id is what kBalances, kPromotions and kVouchers name in their stamp fields.
struct DemoStampType {
    int id;
    const char* name;
    const char* colour;
};
const DemoStampType kStampTypes[] = {
    {10, "แสตมป์แดง", "#c0392b"},
    {11, "แสตมป์เขียว", "#27ae60"},
    {12, "แสตมป์เวโลรา", "#8e1b3a"},
    {13, "แสตมป์ฟ้า", "#2980b9"},
};

// The amount becomes both the balance and the single move that explains it. The bill is text, so
// its four decimals are stored as written.
struct DemoBalance {
    const char* member;
    int stamp;
    int amount;
    const char* docNo;
    const char* bill;
};
// Each member and stamp pair appears once, because each entry inserts its own balance row and
// nothing is added up. The bills come to 20 per stamp: 3000 for 150, 160 for 8.
const DemoBalance kBalances[] = {
    {"6100001", 12, 150, "INV-2401-0001", "3000.0000"}, {"6100001", 10, 40, "INV-2401-0002", "800.0000"},
    {"6100001", 11, 8, "INV-2401-0003", "160.0000"},    {"6100002", 12, 30, "INV-2401-0004", "600.0000"},
    {"6100002", 13, 5, "INV-2401-0005", "100.0000"},
};

// Discount, disstamp, every and cash are text because their form varies: discount is "50" in 101
// but a phrase in 104. daysLeft may be a fraction or negative.
struct DemoPromotion {
    int id;
    const char* name;
    const char* detail;
    double daysLeft;
    const char* discount;
    const char* disstamp;
    int stamp;
    int exchange;
    const char* type;
    const char* every;
    const char* cash;
    int cashFix;
};
// The figures make sense only together with type and detail. Discount "50" is baht in 101 while
// "5" is a percentage in 103; cash is added by the member in 102 and returned in 105. For the time
// limits, 108 ends 0.3 days after loading (25920 seconds, or 7 hours 12 minutes) and 109 ended
// three days before it.
const DemoPromotion kPromotions[] = {
    {101, "แลกส่วนลด 50 บาท", "ใช้ 10 แสตมป์แดง แลกส่วนลด 50 บาท ทำรายการได้เองในแอป", 30, "50", "10", 10, 1,
     "หักแสตมป์คงที่", "0", ".00", 0},
    {102, "ส่วนลด 100 บาท ที่เคาน์เตอร์", "ใช้ 20 แสตมป์เวโลรา และเพิ่มเงิน 50 บาท รับส่วนลด 100 บาท", 45, "100", "20",
     12, 0, "หักแสตมป์คงที่", "0", "50.00", 0},
    {103, "ส่วนลด 5% ทุกยอดซื้อ", "รับส่วนลด 5% ของยอดซื้อ ใช้ 2 แสตมป์ต่อยอดซื้อทุก 100 บาท", 60, "5", "2", 12, 0, "", "0",
     ".00", 0},
    {104, "ใช้แสตมป์แทนเงินสด", "ใช้แสตมป์เวโลราตามยอดซื้อ 1 แสตมป์ต่อ 1 บาท", 20, "1 บาทต่อแสตมป์", "10", 12, 0,
     "แปรผันตามจำนวนเท่าของยอดซื้อ", "0", ".00", 0},
    {105, "ครบทุก 100 บาท ลด 20 บาท", "ทุกยอดซื้อครบ 100 บาท ลด 20 บาท และรับเงินสดคืน 10 บาท", 15, "20", "2", 12, 0,
     "หักทุกยอดซื้อครบ", "100", "10.00", 0},
    {106, "แสตมป์เขียวแลกเงินสด", "แสตมป์เขียว 2 ดวงต่อยอดซื้อ 1 บาท", 10, "2 แสตมป์ต่อบาท", "1", 11, 0,
     "แปรผันตามจำนวนเท่าของยอดซื้อ", "0", "2.00", 1},
    {107, "แลกของรางวัลพิเศษ", "ของรางวัลพิเศษสำหรับสมาชิก (ติดต่อเคาน์เตอร์)", 90, "0", "30", 12, 0, "แลกของรางวัล",
     "0", ".00", 0},
    {108, "โปรโมชั่นวันสุดท้าย", "แลก 5 แสตมป์แดง รับส่วนลด 20 บาท หมดเขตวันนี้", 0.3, "20", "5", 10, 1, "หักแสตมป์คงที่",
     "0", ".00", 0},
    {109, "โปรโมชั่นที่หมดเขตแล้ว", "หมดเขตแล้ว ไม่แสดงในรายการที่ใช้ได้", -3, "30", "5", 10, 1, "หักแสตมป์คงที่", "0",
     ".00", 0},
};

// Price is text so that "100.00" keeps its two decimals. kCoupons and kVouchers refer to the id.
struct DemoCouponGroup {
    int id;
    const char* name;
    const char* price;
};
const DemoCouponGroup kCouponGroups[] = {
    {201, "คูปองส่วนลด 100 บาท", "100.00"},
    {202, "คูปองเครื่องดื่มฟรี 1 แก้ว", "60.00"},
    {203, "คูปองจอดรถฟรี 2 ชั่วโมง", "40.00"},
};

struct DemoCoupon {
    const char* number;
    int group;
    const char* owner;  // nullptr: held by the store (for gift vouchers)
    double daysLeft;
};
// The digits after CP are the group and a serial, so CP2010004 is the fourth of group 201.
// CP2020003 expired two days before loading: listCoupon shows it as expired and listCouponSum
// leaves it out. The store holds spares for 202 and 203 but none for 201.
const DemoCoupon kCoupons[] = {
    {"CP2010001", 201, "6100001", 60}, {"CP2010002", 201, "6100001", 60}, {"CP2010003", 201, "6100001", 90},
    {"CP2020001", 202, "6100001", 30}, {"CP2020002", 202, "6100001", 30}, {"CP2020003", 202, "6100001", -2},
    {"CP2030001", 203, "6100002", 45}, {"CP2030002", 203, "6100002", 45}, {"CP2010004", 201, "6100002", 60},
    {"CP2020004", 202, nullptr, 120},  {"CP2020005", 202, nullptr, 120},  {"CP2030003", 203, nullptr, 120},
};

// A 0 in stamp or couponGroup is stored as NULL. Fill one of the two, since giftVoucher prefers
// stamps when both are set.
struct DemoVoucher {
    const char* code;
    int stamp;  // 0: credits a coupon instead
    int stamps;
    int couponGroup;
    double daysLeft;
};
// GV100003 credits a coupon of group 202, the others stamps. GV100005 ended a day before loading
// and shows the "voucher expired" answer.
const DemoVoucher kVouchers[] = {
    {"GV100001", 12, 20, 0, 180}, {"GV100002", 10, 10, 0, 180}, {"GV100003", 0, 0, 202, 180},
    {"GV100004", 12, 50, 0, 180}, {"GV100005", 12, 20, 0, -1},
};

// The id also names the image: getImageUrl builds the address from it. The module must be one that
// app_operations.cpp knows, or no request can ask for it by name.
struct DemoPicture {
    int id;
    const char* module;
    int sort;
    const char* name;
    const char* caption;
    const char* colour;
    const char* detail;
};
// Sort starts again at 1 in each module, as it orders pictures only within their area. The long
// detail texts belong to the icon pictures; elsewhere detail is "".
const DemoPicture kPictures[] = {
    {1, "top", 1, "ลดทั้งห้าง", "ลดทั้งห้าง สูงสุด 70%", "#a01020", ""},
    {2, "top", 2, "สมาชิกใหม่", "สมาชิกใหม่ รับแสตมป์ 20 ดวง", "#6c3483", ""},
    {3, "top", 3, "ช้อปออนไลน์", "ช้อปออนไลน์ ส่งฟรีทั่วไทย", "#1f618d", ""},
    {4, "midle", 1, "แสตมป์เวโลรา", "สะสมแสตมป์ แลกส่วนลด", "#b9770e", ""},
    {5, "midle", 2, "คูปองพิเศษ", "คูปองพิเศษเฉพาะสมาชิก", "#117864", ""},
    {6, "icon", 1, "เทศกาลอาหารไทย", "ข่าว", "#d35400",
     "เทศกาลอาหารไทยสี่ภาค ณ ลานกิจกรรมชั้น 1 ตั้งแต่วันนี้จนถึงสิ้นเดือน พบกับร้านอาหารชื่อดังจากทั่วประเทศ "
     "ทั้งอาหารเหนือ อาหารอีสาน อาหารใต้ และอาหารภาคกลาง สมาชิกเวโลรารับแสตมป์เพิ่มสองเท่าเมื่อชำระด้วยบัตรสมาชิก "
     "และรับส่วนลดพิเศษสิบเปอร์เซ็นต์ที่ร้านค้าที่ร่วมรายการ พิเศษสำหรับผู้ที่ซื้อครบห้าร้อยบาทขึ้นไปรับคูปองเครื่องดื่มฟรีหนึ่งแก้ว "
     "จำนวนจำกัดต่อวัน โปรดตรวจสอบเงื่อนไขที่จุดประชาสัมพันธ์"},
    {7, "icon", 2, "แฟชั่นฤดูร้อน", "แฟชั่น", "#c0392b",
     "คอลเลกชันฤดูร้อนมาแล้ว เสื้อผ้าและรองเท้าแบรนด์ชั้นนำลดราคาสูงสุดห้าสิบเปอร์เซ็นต์ ที่ชั้นสองและชั้นสาม "
     "สมาชิกที่ใช้แสตมป์แลกส่วนลดจะได้รับสิทธิ์ลุ้นรางวัลบัตรของขวัญมูลค่าหนึ่งหมื่นบาททุกสัปดาห์ "
     "ประกาศผลผ่านแอปพลิเคชันและหน้าร้านทุกวันจันทร์ ขอสงวนสิทธิ์ในการเปลี่ยนแปลงเงื่อนไขโดยไม่ต้องแจ้งให้ทราบล่วงหน้า"},
    {8, "icon", 3, "บริการใหม่", "บริการ", "#16a085",
     "บริการรับฝากของและห่อของขวัญฟรีสำหรับสมาชิกทุกระดับ ที่จุดบริการลูกค้าชั้นหนึ่ง เปิดให้บริการทุกวันตั้งแต่สิบโมงเช้าถึงสามทุ่ม "
     "นอกจากนี้ยังมีบริการจัดส่งสินค้าถึงบ้านภายในวันเดียวในเขตกรุงเทพมหานครและปริมณฑล เมื่อซื้อสินค้าครบสองพันบาท"},
    {9, "intro", 1, "ยินดีต้อนรับ", "ยินดีต้อนรับสู่เวโลรา", "#8e1b3a", ""},
    {10, "intro", 2, "สะสมแสตมป์", "สะสมแสตมป์ทุกการช้อป", "#1f618d", ""},
    {11, "intro", 3, "ใช้คูปอง", "ใช้คูปองได้ทันทีที่ร้านค้า", "#117864", ""},
};

// Binds the values in order to ?1, ?2 and so on. One value too many throws, while one too few
// leaves that parameter NULL without an error. Numbers arrive as text and become integers only
// through the type of their column. A null cannot be passed; write NULL in the SQL or bind by
// hand.
void run(Connection& conn, const char* sql, std::initializer_list<std::string> values) {
    auto& st = conn.prepare(sql);
    int i = 1;
    for (const auto& v : values) st.bind(i++, v);
    st.step();
    st.reset();
}

}  // namespace

// Whatever the tables held is erased first, including records entered since the last load. The
// caller must not have a write transaction open, because this one takes the pool's writer mutex.
void loadDemoData(Pool& pool, Connection& conn) {
    WriteTransaction tx(pool, conn);
    clearAllTables(conn);
    std::string now = fromNow(0);

    for (const auto& t : kStampTypes)
        run(conn, "INSERT INTO stamp_types (id, name, colour) VALUES (?1, ?2, ?3)",
            {std::to_string(t.id), t.name, t.colour});

    for (const auto& m : kMembers) {
        // Salt, hash and iteration count are stored together, as all three are needed to check a
        // password later. The hashing runs with the writer lock held, so other writers wait for
        // it.
        PasswordHash h = hashPassword(m.password);
        auto& st = conn.prepare(
            "INSERT INTO members (id, username, pwd_salt, pwd_hash, pwd_iterations, name, idcard, old_id, "
            "email, line, "
            "phone, address1, address2, cus_type, created) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
        st.bind(1, m.id).bind(2, m.username).bind(3, h.saltHex).bind(4, h.hashHex).bind(5, h.iterations);
        st.bind(6, m.name).bind(7, m.idcard);
        // NULL keeps "no old card" apart from an empty card number.
        if (m.oldId)
            st.bind(8, m.oldId);
        else
            st.bindNull(8);
        st.bind(9, m.email).bind(10, m.line).bind(11, m.phone).bind(12, m.address1).bind(13, m.address2);
        st.bind(14, m.cusType).bind(15, now);
        st.step();
        st.reset();
    }

    // The three old customers cover one app_state each: none, pending and complete. This one and
    // the next have no row in kMembers.
    run(conn,
        "INSERT INTO old_customers (idcard, customer_id, old_id, hname, name, email, mobile, telnumber, "
        "app_state) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
        {"1100100100011", "C0000011", "55501", "นาย", "ประเสริฐ มั่นคง", "prasert@example.com", "0861112222", "",
         "none"});
    run(conn,
        "INSERT INTO old_customers (idcard, customer_id, old_id, hname, name, email, mobile, telnumber, "
        "app_state) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
        {"1100100100022", "C0000022", "55502", "นาง", "มาลี ศรีสุข", "", "0863334444", "", "pending"});
    // The complete case: idcard and old card 12345 are those of demo member 6100001.
    run(conn,
        "INSERT INTO old_customers (idcard, customer_id, old_id, hname, name, email, mobile, telnumber, "
        "app_state) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
        {"3100100123456", "C0012345", "12345", "นาย", "สมชาย ใจดี", "somchai@example.com", "0812345678", "",
         "complete"});

    for (const auto& b : kBalances) {
        run(conn, "INSERT INTO stamp_balances (member_id, stamp_id, remain) VALUES (?1, ?2, ?3)",
            {b.member, std::to_string(b.stamp), std::to_string(b.amount)});
        // ?6 fills both receive and remain, so the history agrees with the balance: 150 received,
        // 0 used, 150 left. The move is dated seven days back.
        run(conn,
            "INSERT INTO stamp_moves (member_id, stamp_id, doc_no, promotion_name, at, receive, used, "
            "remain, sum_total) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?6, ?7)",
            {b.member, std::to_string(b.stamp), b.docNo, "สะสมแสตมป์จากการซื้อสินค้า", fromNow(-7),
             std::to_string(b.amount), b.bill});
    }

    // All promotions start 30 days back, so even 109, which stopped three days ago, has its start
    // before its stop.
    for (const auto& p : kPromotions)
        run(conn,
            "INSERT INTO promotions (id, name, detail, start, stop, discount, disstamp, stamp_id, exchange, "
            "deduction_type, by_shop_every, cash, cash_fix) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
            "?11, ?12, ?13)",
            {std::to_string(p.id), p.name, p.detail, fromNow(-30), fromNow(p.daysLeft), p.discount,
             p.disstamp, std::to_string(p.stamp), std::to_string(p.exchange), p.type, p.every, p.cash,
             std::to_string(p.cashFix)});

    run(conn, "INSERT INTO shops (code, name, member_id) VALUES (?1, ?2, ?3)",
        {"SP000001", "ร้านกาแฟเวโลรา", "6100003"});
    // This shop has no member account. The NULL stands in the SQL because run() can bind only
    // text.
    run(conn, "INSERT INTO shops (code, name, member_id) VALUES (?1, ?2, NULL)",
        {"SP000002", "ร้านหนังสือชั้น 2"});
    // Staff codes name a shop, so the shops go in before them.
    run(conn, "INSERT INTO staff_codes (code, staff_name, shop_code) VALUES (?1, ?2, ?3)",
        {"ST000001", "วิภา", "SP000001"});
    run(conn, "INSERT INTO staff_codes (code, staff_name, shop_code) VALUES (?1, ?2, ?3)",
        {"ST000002", "ธนา", "SP000002"});
    run(conn, "INSERT INTO staff_codes (code, staff_name, shop_code) VALUES (?1, ?2, ?3)",
        {"EMP12345", "กมล", "SP000001"});

    for (const auto& g : kCouponGroups)
        run(conn, "INSERT INTO coupon_groups (id, name, price) VALUES (?1, ?2, ?3)",
            {std::to_string(g.id), g.name, g.price});
    // A null owner marks a coupon as held by the store, which is what giftVoucher searches for
    // when it needs a spare.
    for (const auto& c : kCoupons) {
        auto& st =
            conn.prepare("INSERT INTO coupons (number, group_id, owner_id, expire) VALUES (?1, ?2, ?3, ?4)");
        st.bind(1, c.number).bind(2, c.group);
        if (c.owner)
            st.bind(3, c.owner);
        else
            st.bindNull(3);
        st.bind(4, fromNow(c.daysLeft));
        st.step();
        st.reset();
    }

    // giftVoucher reads a NULL stamp_id or coupon_group as 0, so the zeros of the table come back
    // as zeros.
    for (const auto& v : kVouchers) {
        auto& st = conn.prepare(
            "INSERT INTO gift_vouchers (code, stamp_id, stamps, coupon_group, expire) VALUES (?1, ?2, ?3, "
            "?4, ?5)");
        st.bind(1, v.code);
        if (v.stamp)
            st.bind(2, v.stamp);
        else
            st.bindNull(2);
        st.bind(3, v.stamps);
        if (v.couponGroup)
            st.bind(4, v.couponGroup);
        else
            st.bindNull(4);
        st.bind(5, fromNow(v.daysLeft));
        st.step();
        st.reset();
    }

    // The values follow the column list, not the struct: detail comes before caption and colour
    // here but last in DemoPicture.
    for (const auto& p : kPictures)
        run(conn,
            "INSERT INTO pictures (id, module, sort, name, detail, caption, colour) VALUES (?1, ?2, ?3, ?4, "
            "?5, ?6, ?7)",
            {std::to_string(p.id), p.module, std::to_string(p.sort), p.name, p.detail, p.caption, p.colour});

    // The one allowed version, so upVersion offers 4.1.1, while checkVersion answers 0 for the two
    // older ones below.
    run(conn, "INSERT INTO app_versions (version, allowed, released) VALUES (?1, 1, ?2)",
        {"4.1.1", fromNow(-20)});
    run(conn, "INSERT INTO app_versions (version, allowed, released) VALUES (?1, 0, ?2)",
        {"4.1.0", fromNow(-90)});
    run(conn, "INSERT INTO app_versions (version, allowed, released) VALUES (?1, 0, ?2)",
        {"4.0.9", fromNow(-200)});
    // Other connections see the old data until this point. An exception earlier rolls back the
    // clearing along with the inserts.
    tx.commit();
}

}  // namespace store
