// The shopping pages end to end: the real headless `velora` on an automation script against
// the real `velora-store`. The demo member opens the online shop from the side menu and from
// the bottom menu, sees the stand-in's products drawn with their pictures, puts one in the
// cart from the page and opens the cart with the basket, all in the same web view; the
// vouchers hub's "ร้านค้า" tile shows the store's coupon page.
#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "end_to_end_test.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The dump's text entries that contain `part`.
std::vector<json> entriesWith(const json& dump, const std::string& part) {
    std::vector<json> out;
    if (dump.is_object() && dump.contains("texts"))
        for (const auto& t : dump["texts"])
            if (t.value("text", "").find(part) != std::string::npos) out.push_back(t);
    return out;
}

// Pixels near `rgb` in the canvas rows [top, bottom) of a screenshot.
int pixelsLike(const fs::path& png, unsigned rgb, double top, double bottom) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return -1;
    }
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int want[3] = {int(rgb >> 16) & 255, int(rgb >> 8) & 255, int(rgb) & 255};
    int count = 0;
    for (int y = int(top / 580 * h); y < int(bottom / 580 * h); ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned px = reinterpret_cast<const unsigned*>(data + y * stride)[x];
            const int got[3] = {int(px >> 16) & 255, int(px >> 8) & 255, int(px) & 255};
            bool near = true;
            for (int i = 0; i < 3; ++i) near = near && std::abs(got[i] - want[i]) < 12;
            count += near;
        }
    cairo_surface_destroy(s);
    return count;
}

using ShopEndToEnd = e2e::EndToEndTest;

TEST_F(ShopEndToEnd, TheShopShowsTheStoresPagesAndItsCartAndTheHubOpensTheCouponPage) {
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "velora-store did not report its address";
    const fs::path home = folder_ / "shop-home.png", cart = folder_ / "shop-cart.png",
                   coupons = folder_ / "coupons.png";

    const std::string script =
        e2e::loginLines("somchai", "velora123") +
        "waitidle\n"
        // The side menu's shopping row.
        "tapimage assets/menu.png\nwaitidle\ntap ช้อปปิ้ง\n"
        "waitfor กระเป๋าผ้าเวโลรา 8000\nwaitidle\nstate\ndump\n"
        "screenshot \"" +
        home.string() +
        "\"\n"
        // A product into the cart by the page's own link, then the basket.
        "tap หยิบใส่ตะกร้า\nwaitfor ลงในตะกร้าแล้ว 5000\nwaitidle\n"
        "tap 295 39\nwaitfor ยอดรวม 5000\nwaitidle\ndump\n"
        "screenshot \"" +
        cart.string() +
        "\"\n"
        // The bottom menu's online shop, from the dashboard.
        "tapimage assets/menu.png\nwaitidle\ntap หน้าหลัก\nwaitfor หน้าแรก 5000\nwaitidle\n"
        "tapimage assets/J_cart_module.png\nwaitfor กระเป๋าผ้าเวโลรา 8000\nstate\n"
        // The side menu to the vouchers hub, and its "ร้านค้า" tile (the icon's centre).
        "tapimage assets/menu.png\nwaitidle\ntap บัตรกำนัล\nwaitfor แสตมป์ 5000\nwaitidle\n"
        "tap 89 309\nwaitfor คูปองร้านค้า 8000\nwaitidle\nstate\ndump\n"
        "screenshot \"" +
        coupons.string() +
        "\"\n"
        "tap ย้อนกลับ\nwaitidle\nstate\nquit\n";
    const e2e::ScriptRun run = runApp(store.address(), script);
    for (const auto& line : run.at("@fail")) ADD_FAILURE() << line;
    EXPECT_EQ(run.status, 0);

    // The side menu opened the shop; its page is the stand-in's, in the web view's box.
    EXPECT_EQ(run.record("@state ", 0).value("page", ""), "shop");
    const json shop = run.record("@dump ", 0);
    const auto product = entriesWith(shop, "กระเป๋าผ้าเวโลรา");
    ASSERT_FALSE(product.empty());
    EXPECT_NEAR(product[0].value("y", 0.0), 65, 1);
    EXPECT_NEAR(product[0].value("h", 0.0), 470, 1);
    EXPECT_NE(product[0].value("text", "").find("สวัสดีคุณ สมชาย ใจดี"), std::string::npos);
    const auto links = entriesWith(shop, "หยิบใส่ตะกร้า");
    ASSERT_FALSE(links.empty()) << "the page's links are listed with their boxes";
    for (const auto& link : links) {
        EXPECT_GE(link.value("y", 0.0), 65);
        EXPECT_LE(link.value("y", 0.0) + link.value("h", 0.0), 535.01);
    }
    // Drawn as a styled page: the product pictures (the tumbler's blue) and the shop's red.
    EXPECT_GT(pixelsLike(home, 0x1f6fb2, 65, 535), 2000);
    EXPECT_GT(pixelsLike(home, 0x9e1d22, 65, 535), 20000);

    // The link and the basket loaded in the same view, and the cart knew the member.
    const std::string order = store.address() + "/velora/shop/order/index.php?pg=cart";
    EXPECT_TRUE(run.printed("You are visiting: " + order + "&add="));
    EXPECT_TRUE(run.printed("The event.type is link"));
    EXPECT_TRUE(run.printed("You are visiting: " + order));
    const json cartDump = run.record("@dump ", 1);
    ASSERT_FALSE(entriesWith(cartDump, "ตะกร้าสินค้า").empty());
    EXPECT_NE(entriesWith(cartDump, "ตะกร้าสินค้า")[0].value("text", "").find("ยอดรวม"), std::string::npos);
    EXPECT_TRUE(entriesWith(cartDump, "ตะกร้าสินค้าว่างเปล่า").empty());
    EXPECT_FALSE(entriesWith(cartDump, "สั่งซื้อ").empty());
    EXPECT_FALSE(run.printed("กรุณาเข้าสู่ระบบสมาชิกก่อนซื้อสินค้า"));

    // The bottom menu's shop, then the hub's tile to the coupon page and back.
    EXPECT_EQ(run.record("@state ", 1).value("page", ""), "shop");
    EXPECT_EQ(run.record("@state ", 2).value("page", ""), "market");
    EXPECT_TRUE(run.printed("You are visiting: " + store.address() + "/velora/coupon"));
    const json market = run.record("@dump ", 2);
    ASSERT_FALSE(entriesWith(market, "คูปองส่วนลด 100 บาท").empty());
    EXPECT_FALSE(entriesWith(market, "ร้านกาแฟเวโลรา").empty());
    EXPECT_GT(pixelsLike(coupons, 0x9e1d22, 80, 550), 10000);
    EXPECT_EQ(run.record("@state ", 3).value("page", ""), "a_vouchers");
}

}  // namespace
