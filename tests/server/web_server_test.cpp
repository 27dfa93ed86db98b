// The store web server: every listed picture, stamp and promotion picture, the HTML pages
// and the QR-code images (decoded back to their text); data kept across restarts.
#define ZX_USE_UTF8 1  // Result::text() gives UTF-8
#include <ZXing/ReadBarcode.h>
#include <cairo.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "store_fixture.h"

namespace store_test {
namespace {

struct Png {
    int width = 0, height = 0;
    std::string text;  // decoded QR text, when there is one
};

// Decodes PNG bytes with Cairo; nothing when the bytes are not a PNG.
std::optional<Png> readPng(const std::string& bytes, bool decodeQr) {
    // Cairo asks for the PNG in pieces, and its callback is a plain C function that a capturing
    // lambda cannot become. The read position therefore travels in this struct, handed over as the
    // closure; it borrows the bytes and lives on the stack until the call returns.
    struct Reader {
        const std::string* data;
        size_t pos;
    } reader{&bytes, 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* out, unsigned int length) -> cairo_status_t {
            auto* r = static_cast<Reader*>(closure);
            // Fewer bytes left than asked for means a cut-off image. Reporting an error makes
            // Cairo give up instead of copying past the end of the string.
            if (r->pos + length > r->data->size()) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(out, r->data->data() + r->pos, length);
            r->pos += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    // Cairo reports failure through an error surface, not a null pointer, so the status decides
    // and the surface is released on this path too.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return std::nullopt;
    }
    Png png{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), {}};
    if (decodeQr) {
        // Pixels may be read directly only after a flush. The view borrows Cairo's memory and
        // needs its stride, as rows can be padded; BGRX matches Cairo's 32-bit pixels on a
        // little-endian machine.
        cairo_surface_flush(s);
        ZXing::ImageView view(cairo_image_surface_get_data(s), png.width, png.height,
                              ZXing::ImageFormat::BGRX, cairo_image_surface_get_stride(s));
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        auto result = ZXing::ReadBarcode(view, hints);
        if (result.isValid()) png.text = result.text();
    }
    cairo_surface_destroy(s);
    return png;
}

TEST_F(StoreTest, EveryListedPictureIsServedAsPng) {
    auto client = store.client();
    json all = store.call("GetImageUrl", {{"module", ""}});
    ASSERT_TRUE(all.is_array());
    for (const auto& r : all) {
        std::string url = r["url"];
        auto res = client.Get(url.substr(store.base().size()));
        ASSERT_TRUE(res) << url;
        EXPECT_EQ(res->status, 200) << url;
        EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
        EXPECT_TRUE(readPng(res->body, false)) << url;
    }
}

TEST_F(StoreTest, StampAndPromotionPicturesAreServedForWhatTheListsName) {
    auto client = store.client();
    std::vector<std::string> paths;
    for (const auto& b : store.call("GetStampSum", {{"memberid", "6100001"}}))
        paths.push_back("/velora/app/img/" + b["StampID"].get<std::string>() + ".png");
    for (const auto& p : store.call("list_promotion"))
        paths.push_back(p["url"].get<std::string>().substr(store.base().size()));
    // Guards the loop below, which would pass with no paths at all.
    ASSERT_FALSE(paths.empty());
    for (const auto& path : paths) {
        auto res = client.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_TRUE(readPng(res->body, false)) << path;
    }
    // An id with no picture, a path that climbs out of the picture directory and an empty name all
    // have to end in 404.
    for (const char* missing :
         {"/velora/app/img/999.png", "/velora/app/img/../../etc/passwd.png", "/velora/app/img/.png"})
        EXPECT_EQ(client.Get(missing)->status, 404) << missing;
}

TEST_F(StoreTest, QrImagesDecodeBackToTheirText) {
    auto client = store.client();
    // Sides of 200 and 300 come back as asked. 1x1 is raised to 50, 99999x99999 is lowered to 1000
    // and the unreadable abc falls back to 200. The Thai text holds &, =, + and %, which have a
    // meaning in a query string and must come through it unchanged.
    struct Case {
        std::string data, size;
        int expectedSide;
    } cases[] = {
        {"6100001", "200x200", 200},          {"12/6100003/6100001/15/C2MCreate", "300x300", 300},
        {"สวัสดี & = + % ไทย", "200x200", 200}, {"tiny", "1x1", 50},
        {"huge", "99999x99999", 1000},        {"junk-size", "abc", 200},
    };
    for (const auto& c : cases) {
        httplib::Params params{{"size", c.size}, {"data", c.data}};
        auto res = client.Get("/v1/create-qr-code/", params, httplib::Headers{});
        ASSERT_TRUE(res) << c.data;
        ASSERT_EQ(res->status, 200) << c.data;
        EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
        auto png = readPng(res->body, true);
        ASSERT_TRUE(png) << c.data;
        EXPECT_EQ(png->width, c.expectedSide);
        EXPECT_EQ(png->height, c.expectedSide);
        EXPECT_EQ(png->text, c.data);
    }
    EXPECT_EQ(client.Get("/v1/create-qr-code/?size=200x200")->status, 400);
    // 5000 letters are more than one QR code can hold; the largest takes 4296 letters and digits.
    EXPECT_EQ(client.Get(("/v1/create-qr-code/?size=200x200&data=" + std::string(5000, 'A')).c_str())->status,
              400);
}

// A visitor of the shop pages that keeps the shop's cookie, as the app's web view does.
struct Shopper {
    httplib::Client client;
    std::string cookie;
    // Sends the cookie held so far and adopts a new one from the reply, so the order of visits
    // matters: a page opened after one with a uid is seen as that member.
    httplib::Result get(const std::string& path) {
        httplib::Headers headers;
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        auto res = client.Get(path, headers);
        if (res && res->has_header("Set-Cookie")) {
            const std::string set = res->get_header_value("Set-Cookie");
            // Keeps the name and value and drops the attributes: velora_shop=abc; Path=/ becomes
            // velora_shop=abc. Without a semicolon, find returns npos and the whole header stays.
            cookie = set.substr(0, set.find(';'));
        }
        return res;
    }
};

TEST_F(StoreTest, PagesAreThaiHtmlAndEscapeWhatTheyEcho) {
    // One visitor walks through the list in order. The first address carries the uid and brings
    // the cookie; the order pages after it carry none and depend on that cookie.
    Shopper shopper{store.client(), {}};
    const char* pages[] = {"/velora/shop/index.php?uid=6100001&act=eco",
                           "/velora/shop/order/index.php?pg=home",
                           "/velora/shop/order/index.php?pg=preorder",
                           "/velora/shop/order/index.php?pg=cart",
                           "/velora/shop/order/index.php?pg=tag",
                           "/velora/shop/order/index.php?pg=history",
                           "/velora/coupon",
                           "/velora/qrcode/index.php?idmember=6100001"};
    for (const char* path : pages) {
        auto res = shopper.get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8") << path;
        EXPECT_NE(res->body.find("<html lang=\"th\">"), std::string::npos) << path;
    }
    // The cookie is a random token, not the member id: a cookie written by hand opens
    // nobody's cart.
    EXPECT_EQ(shopper.cookie.rfind("velora_shop=", 0), 0u) << shopper.cookie;
    EXPECT_EQ(shopper.cookie.find("6100001"), std::string::npos) << shopper.cookie;
    // The text searched for does appear in the member's own cart, as a later check shows, so its
    // absence here means the cart was not opened. Each try uses a new client with no cookie of its
    // own.
    for (const char* forged : {"velora_shop=6100001", "velora_uid=6100001", "velora_shop="}) {
        const std::string body =
            store.client().Get("/velora/shop/order/index.php?pg=cart", {{"Cookie", forged}})->body;
        EXPECT_EQ(body.find("สมชาย"), std::string::npos) << forged;
    }
    // The order pages the app opens without uid belong to the member whose cookie comes
    // with them, and to nobody else from the same address.
    EXPECT_NE(shopper.get("/velora/shop/order/index.php?pg=cart")->body.find("สมชาย"), std::string::npos);
    const std::string anonymous = store.client().Get("/velora/shop/order/index.php?pg=cart")->body;
    EXPECT_EQ(anonymous.find("สมชาย"), std::string::npos);
    EXPECT_NE(anonymous.find("กรุณาเข้าสู่ระบบสมาชิกก่อนซื้อสินค้า"), std::string::npos);

    auto hostile = shopper.get("/velora/qrcode/index.php?idmember=%3Cscript%3Ealert(1)%3C/script%3E");
    EXPECT_EQ(hostile->body.find("<script>"), std::string::npos);
    EXPECT_EQ(shopper.get("/velora/shop/order/index.php?pg=nothing")->status, 404);
}

TEST_F(StoreTest, EveryProductShownHasItsPicture) {
    auto client = store.client();
    for (const char* pg : {"home", "preorder"}) {
        const std::string page =
            client.Get(std::string("/velora/shop/order/index.php?uid=6100001&pg=") + pg)->body;
        int pictures = 0;
        for (auto at = page.find("src=\"/velora/shop/img/"); at != std::string::npos;
             at = page.find("src=\"/velora/shop/img/", at + 1), ++pictures) {
            // Skips the five characters of src=" to the start of the path, which ends at the next
            // quote.
            const auto start = at + 5;
            const std::string path = page.substr(start, page.find('"', start) - start);
            auto res = client.Get(path);
            ASSERT_TRUE(res) << path;
            EXPECT_EQ(res->get_header_value("Content-Type"), "image/png") << path;
            auto png = readPng(res->body, false);
            ASSERT_TRUE(png) << path;
            EXPECT_GT(png->width, 0);
        }
        // Keeps the test from passing on a page that shows no pictures, where the loop never runs.
        EXPECT_GE(pictures, 2) << pg;
    }
    EXPECT_EQ(client.Get("/velora/shop/img/P999.png")->status, 404);
}

TEST_F(StoreTest, ShopCartBelongsToTheMemberAndChecksOut) {
    Shopper suda{store.client(), {}};
    suda.get("/velora/shop/index.php?uid=6100002&act=eco");
    EXPECT_NE(suda.get("/velora/shop/order/index.php?pg=cart&add=P002")->body.find("ลงในตะกร้าแล้ว"),
              std::string::npos);
    // Each request with add puts in one more P002, so this second one has to bring the cart to
    // 900.00.
    auto cart = suda.get("/velora/shop/order/index.php?pg=cart&add=P002");
    EXPECT_NE(cart->body.find("900.00"), std::string::npos);
    suda.get("/velora/shop/order/index.php?pg=cart&checkout=1");
    EXPECT_NE(suda.get("/velora/shop/order/index.php?pg=history")->body.find("900.00"), std::string::npos);
    EXPECT_NE(suda.get("/velora/shop/order/index.php?pg=cart")->body.find("ตะกร้าสินค้าว่างเปล่า"),
              std::string::npos);
    // Another member's shop shows none of it, nor does a later visit by that member
    // change whose cart Suda's cookie opens.
    Shopper somchai{store.client(), {}};
    somchai.get("/velora/shop/index.php?uid=6100001&act=eco");
    EXPECT_EQ(somchai.get("/velora/shop/order/index.php?pg=history")->body.find("900.00"), std::string::npos);
    EXPECT_NE(suda.get("/velora/shop/order/index.php?pg=history")->body.find("900.00"), std::string::npos);
}

TEST_F(StoreTest, CheckoutsRacingWithAddsLoseNoItem) {
    // Two threads put items in one member's cart while two others check it out; every item
    // ends in an order or is still in the cart.
    std::atomic<int> added{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            auto client = store.client();
            for (int i = 0; i < 20; ++i) {
                // Threads 0 and 2 add, 1 and 3 check out. The uid in each address makes them all
                // act on one member without a cookie.
                bool adds = t % 2 == 0;
                auto res = client.Get(adds ? "/velora/shop/order/index.php?pg=cart&uid=6100001&add=P001"
                                           : "/velora/shop/order/index.php?pg=cart&uid=6100001&checkout=1");
                if (adds && res && res->status == 200) ++added;
            }
        });
    }
    for (auto& th : threads) th.join();
    store::Connection conn(store.dbPath().string());
    // SUM over no rows is NULL, and NULL plus a number is NULL, so COALESCE turns an empty cart
    // into 0. With 33 items ordered and 7 in the cart the result is 40.
    auto& st = conn.prepare(
        "SELECT (SELECT COALESCE(SUM(i.quantity), 0) FROM shop_order_items i JOIN shop_orders o ON o.id = "
        "i.order_id "
        "WHERE o.uid = '6100001') + (SELECT COALESCE(SUM(quantity), 0) FROM shop_cart WHERE uid = "
        "'6100001')");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), added.load());
    EXPECT_EQ(added.load(), 40);
}

// The stores live one after another in their own scopes, so each has stopped before the next opens
// the file. 150 less the 10 sent gives 140 after a plain restart, and the reset brings back 150.
// This constructor does not own the directory, so the test removes it.
TEST(StoreRestartTest, DataSurvivesARestartAndResetRestoresTheDemo) {
    auto dir =
        std::filesystem::temp_directory_path() / ("velora-store-restart-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto db = dir / "store.db";
    std::filesystem::remove(db);
    {
        RunningStore first(db, false);  // a new file gets the demo data
        ASSERT_EQ(first.call("StampTransfer", {{"memberid", "6100001"},
                                               {"to_memberid", "6100002"},
                                               {"stampid", "12"},
                                               {"amount", "10"}})["status"],
                  "success");
    }
    {
        RunningStore again(db, false);
        EXPECT_EQ(again.balance("6100001", 12), 140);
    }
    {
        RunningStore reset(db, true);
        EXPECT_EQ(reset.balance("6100001", 12), 150);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(StoreTest, ASecondStoreCannotTakeAPortInUse) {
    store::ServerOptions options;
    // A database of its own leaves the port as the only thing the two stores share.
    options.dbPath = (store.dbPath().parent_path() / "second.db").string();
    options.port = store.port();
    EXPECT_THROW(store::StoreServer second(options), std::runtime_error);
    EXPECT_TRUE(store.call("GetStampSum", {{"memberid", "6100001"}}).is_array());
}

TEST(StoreRestartTest, ACorruptDatabaseFileIsReportedNotOverwritten) {
    auto dir =
        std::filesystem::temp_directory_path() / ("velora-store-corrupt-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto db = dir / "store.db";
    { std::ofstream(db) << std::string(8192, 'x'); }
    store::ServerOptions options;
    options.dbPath = db.string();
    // 8192 bytes of x do not begin with the SQLite header. The constructor must throw without
    // having written to the file, which the bytes read back below confirm.
    EXPECT_THROW(store::StoreServer server(options), std::exception);
    std::ifstream in(db);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, std::string(8192, 'x'));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace store_test
