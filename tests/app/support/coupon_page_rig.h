// The coupon pages on the general page rig, with answers that go to the page on screen: a
// test that walks through several pages leaves earlier calls pending, and the server's
// answer to the newest one is the one the member waits for.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/widget.h"
#include "page_rig.h"

namespace velora::testing {

class CouponPageTest : public PageTest {
protected:
    bool answer(const std::string& service, const nlohmann::json& value) {
        const auto* r = fx.http.findService(service, true);
        if (!r || !fx.http.answerJson(r->id, value)) return false;
        fx.advance(1);
        return true;
    }
    bool failLatest(const std::string& service) {
        const auto* r = fx.http.findService(service, true);
        if (!r || !fx.http.fail(r->id)) return false;
        fx.advance(1);
        return true;
    }
    eng::TableView* table(const std::string& name) const {
        return dynamic_cast<eng::TableView*>(named(name));
    }
    // The page's heading, shown or empty.
    std::string heading() const {
        if (auto* page = arranger->currentPageGroup())
            for (const auto& child : page->children())
                if (child->name() == "heading") return static_cast<eng::Text*>(child.get())->text();
        return "(no heading)";
    }
};

// `count` coupons of group 201, numbered CP2010001 on.
inline nlohmann::json couponList(int count) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 1; i <= count; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "CP201%04d", i);
        list.push_back({{"cpmemid", number},
                        {"cpname", std::string("คูปองส่วนลด 100 บาท ใบที่ ") + std::to_string(i)},
                        {"price", "100"},
                        {"status", "พร้อมใช้งาน"},
                        {"cpexpire", {{"date", "2027-01-3" + std::to_string(i % 2) + " 23:59:59.000000"}}}});
    }
    return list;
}

}  // namespace velora::testing
