// A realistic app page for the renderer's benchmarks: navigation bar, header strip,
// twenty Thai texts, eight pictures and a six-row table, plus a side menu under a sliding
// content layer. Pictures come from the build's resource folder.
#pragma once

#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/fonts.h"
#include "engine/stage.h"

namespace benchpage {

inline const eng::Color kStoreRed = eng::Color::rgb255(158, 29, 34);

inline eng::Rectangle* rect(eng::Group& g, double x, double y, double w, double h, eng::Color c) {
    auto* r = g.add<eng::Rectangle>(w, h);
    r->setAnchor(0, 0);
    r->setPosition(x, y);
    r->setFill(c);
    return r;
}

inline eng::Text* text(eng::Group& g, const std::string& s, double x, double y, double size,
                       eng::Color c = eng::colors::black, std::string font = std::string(eng::kRegularFont)) {
    auto* t = g.add<eng::Text>(s, std::move(font), size);
    t->setPosition(x, y);
    t->setColor(c);
    return t;
}

inline const std::vector<std::string>& thaiLines() {
    static const std::vector<std::string> lines = {"แสตมป์ของฉัน",
                                                   "ใช้แสตมป์",
                                                   "โอนแสตมป์",
                                                   "ประวัติการใช้งานคูปอง",
                                                   "บัตรกำนัล",
                                                   "ชอปปิ้งออนไลน์",
                                                   "หมายเลขยืนยัน : 4821",
                                                   "คะแนนสะสมทั้งหมด",
                                                   "ห้างสรรพสินค้า ครบวงจร",
                                                   "กรุณากรอกเลขยืนยันให้ถูกต้อง",
                                                   "ยกเลิกโดยผู้ใช้",
                                                   "เมนูร้านค้า",
                                                   "ออกจากระบบ",
                                                   "สมัครสมาชิก",
                                                   "ลืมรหัสผ่าน",
                                                   "โปรโมชั่นประจำเดือน",
                                                   "ส่วนลดพิเศษสำหรับสมาชิก",
                                                   "แลกรับของสมนาคุณ",
                                                   "รายละเอียดเพิ่มเติม",
                                                   "วันหมดอายุ 31/12/2568"};
    return lines;
}

// The page: fills the canvas. `labels` receives the twenty texts and `values` the table's
// value column (for the changed-label runs).
inline eng::Group* buildPage(eng::Group& parent, std::vector<eng::Text*>* labels = nullptr,
                             std::vector<eng::Text*>* values = nullptr) {
    auto* page = parent.add<eng::Group>();
    rect(*page, 0, 0, 320, 580, eng::colors::white);
    // Navigation bar with the menu button and a title.
    rect(*page, 0, 0, 320, 60, kStoreRed);
    auto* menu = page->add<eng::Image>("assets/menu.png", eng::BaseDir::Resource, 65, 25);
    menu->setPosition(40, 38);
    text(*page, "แสตมป์", 160, 38, 30, eng::colors::white, std::string(eng::kLightFont));
    // Header strip.
    rect(*page, 0, 60, 320, 35, kStoreRed.withAlpha(0.9));
    text(*page, "เลือกแสตมป์เพื่อดูรายละเอียด", 160, 77, 20, eng::colors::white);
    // Bottom bar (its icons are among the pictures below).
    rect(*page, 0, 520, 320, 60, eng::colors::white)->setStroke(eng::Color::gray(0.85), 0.5);
    // Eight pictures: four tiles and four small icons.
    const char* pictures[] = {"assets/J_stamp_exchange.png",
                              "assets/J_pay_transfer.png",
                              "assets/J_stamp_book_2.png",
                              "assets/J_cart_api.png",
                              "assets/bb0.png",
                              "assets/bb1.png",
                              "assets/bb2.png",
                              "assets/bb4.png"};
    for (int i = 0; i < 8; ++i) {
        const double size = i < 4 ? 60 : 26;
        auto* img = page->add<eng::Image>(pictures[i], eng::BaseDir::Resource, size, size);
        img->setPosition(i < 4 ? 45 + 77 * i : 40 + 80 * (i - 4), i < 4 ? 140 : 545);
    }
    // Twenty texts: captions under the tiles, and the rest in two columns.
    const auto& lines = thaiLines();
    for (int i = 0; i < 20; ++i) {
        eng::Text* t = i < 4 ? text(*page, lines[i], 45 + 77 * i, 185, 16)
                             : text(*page, lines[i], i % 2 ? 240 : 80, 215 + 16 * ((i - 4) / 2), 17);
        if (labels) labels->push_back(t);
    }
    // A six-row table: row background, picture-less text line and a value.
    for (int r = 0; r < 6; ++r) {
        auto* row = page->add<eng::Group>();
        row->setPosition(0, 380 + r * 26);
        rect(*row, 5, 0, 310, 25, r % 2 ? eng::Color::gray(0.95) : eng::colors::white)
            ->setStroke(eng::Color::gray(0.8), 0.5);
        auto* name = text(*row, "แสตมป์ประเภทที่ " + std::to_string(r + 1), 15, 12.5, 18);
        name->setAnchor(0, 0.5);
        auto* value = text(*row, std::to_string(120 - r * 7) + " ดวง", 305, 12.5, 18, kStoreRed);
        value->setAnchor(1, 0.5);
        if (values) values->push_back(value);
    }
    return page;
}

// The side menu under the content layer: dark red, seven rows of icon and title.
inline eng::Group* buildSideMenu(eng::Group& parent) {
    auto* menu = parent.add<eng::Group>();
    rect(*menu, 0, 0, 320, 580, kStoreRed);
    const char* icons[] = {"assets/J_sidebar_home.png",   "assets/J_sidebar_user.png",
                           "assets/J_sidebar_stamp.png",  "assets/J_sidebar_book.png",
                           "assets/J_sidebar_market.png", "assets/J_sidebar_shopping.png",
                           "assets/J_sidebar_logout.png"};
    const char* titles[] = {"หน้าหลัก",   "ข้อมูลส่วนตัว",   "บัตรกำนัล",   "บัตรสะสม",
                            "เมนูร้านค้า", "ชอปปิ้งออนไลน์", "ออกจากระบบ"};
    for (int i = 0; i < 7; ++i) {
        auto* icon = menu->add<eng::Image>(icons[i], eng::BaseDir::Resource, 18, 18);
        icon->setPosition(25, 150 + 44 * i);
        auto* t =
            text(*menu, titles[i], 45, 150 + 44 * i, 17, eng::colors::white, std::string(eng::kLightFont));
        t->setAnchor(0, 0.5);
    }
    return menu;
}

}  // namespace benchpage
