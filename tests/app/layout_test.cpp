// Every page of the page table with the longest replies a server may send (three-line Thai
// names, 12-digit ids and figures, 15-digit balances, 40-character codes): its texts stay
// apart, inside the screen, on their ground and whole where there is room; and on every
// form, with the keyboard up on each field, the field and the buttons stay clear of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "class/pages/page_table.h"
#include "code_pictures.h"
#include "coupon_page_rig.h"
#include "engine/keyboard_view.h"
#include "engine/renderer.h"
#include "layout_check.h"

namespace velora::testing {
namespace {

using nlohmann::json;

// A Thai name that takes three lines where it may wrap, ids and figures of 12 digits, a
// balance of 15, a code of 40 characters and a date with its fraction of a second.
const std::string kName =
    "ส่วนลดพิเศษสำหรับสมาชิกเวโลราเมื่อซื้อสินค้าครบห้าร้อยบาทรับส่วนลดเพิ่มอีกหนึ่งร้อยบาท"
    "ทุกสาขาทั่วประเทศตลอดทั้งปีจนถึงสิ้นเดือนธันวาคม";
const std::string kId = "610000123456";
const std::string kFigure = "123456789012";
const std::string kBalance = "123456789012345";
const std::string kCode = "SP0000012345678901234567890123456789ABCD";
const std::string kDate = "2027-12-31 23:59:59.000000";

json stampBalances() {
    return json::array({{{"id", "S1"}, {"StampID", "S1"}, {"StampName", kName}, {"Remain", kBalance}},
                        {{"id", "S2"}, {"StampID", "S2"}, {"StampName", kName}, {"Remain", kBalance}},
                        {{"id", "12"}, {"StampID", "12"}, {"StampName", kName}, {"Remain", kBalance}}});
}

// What the store answers each service the pages send.
const std::map<std::string, json>& longReplies() {
    static const std::map<std::string, json> replies = {
        {"GetStampSum", stampBalances()},
        {"GetStamp", json::array({{{"dates", {{"date", kDate}}},
                                   {"PromotionName", kName},
                                   {"SumTotal", kFigure},
                                   {"DocNo", kCode},
                                   {"Receive", kBalance},
                                   {"Used", "0"},
                                   {"Remain", kBalance}}})},
        {"list_promotion_uses", json::array({{{"id", "P1"},
                                              {"name", kName},
                                              {"discount", kFigure},
                                              {"disstamp", kFigure},
                                              {"detail", kName},
                                              {"StampID", "S1"},
                                              {"Exchange", "1"},
                                              {"DiscountStampType", "หักแสตมป์คงที่"}}})},
        {"List_Coupon_Sum",
         json::array({{{"id", "201"}, {"cpname", kName}, {"price", kFigure}, {"amount", kFigure}}})},
        {"List_Coupon", json::array({{{"cpmemid", kCode},
                                      {"cpname", kName},
                                      {"price", kFigure},
                                      {"status", kName},
                                      {"cpexpire", {{"date", kDate}}}}})},
        {"HistoryCouponUsed", json::array({{{"cpid", kCode},
                                            {"ServicePoint", kCode},
                                            {"coupon", kName},
                                            {"price", kFigure},
                                            {"useddate", {{"date", kDate}}}}})},
        {"member_info", json::array({{{"ID", kId}, {"OldID", kId}, {"Name", kName}, {"Phone", kId}}})},
        {"GetImageUrl", json::array()},
    };
    return replies;
}

class PageLayout : public CouponPageTest {
protected:
    void SetUp() override {
        CouponPageTest::SetUp();
        // The smallest screen the app is drawn for: bars get their fewest pixels there.
        fx.stage.setDevicePixelSize({720, 1280});
        myapp.MemberInfo.id = kId;
        myapp.MemberInfo.name = kName;
        jvar.coupon_id = jvar.coupon_trans_id = jvar.coupon_multi_id = "201";
        jvar.coupon_multi_select_use = jvar.coupon_multi_select_trans = kCode;
        jvar.cpname = jvar.cpstatus = kName;
        jvar.cpprice = kFigure;
        jvar.cpexp = kDate;
        jvar.total_coupon = 12;
        jvar.get_qr = kId;
        jvar.get_qr_stamp = kId;
        jvar.transfer_select_stamp = "S1";
        jvar.promotion_id = "P1";
        jvar.promotion_name = jvar.promotion_detail = kName;
        jvar.promotion_discount = jvar.promotion_disstamp = kFigure;
        jvar.promotion_StampID = "S1";
        jvar.promotion_Exchange = "1";
        jvar.promotion_DiscountStampType = "หักแสตมป์คงที่";
        jvar.get_price = kFigure;
        jvar.qrperson = kCode;
        jvar.create_qr_stamp_id = "S1";
        jvar.create_qr_value = "S1/" + kId + "/" + kId + "/" + kFigure + "/C2MCreate";
        jvar.create_qr_amount = kFigure;
        jvar.market_get_qr = kId;
        jvar.market_get_stamp_id = "S1";
        jvar.market_get_stamp_amount = kBalance;
        jvar.member.ID = jvar.member.OldID = kId;
        jvar.member.Name = kName;
        jvar.member.Phone = jvar.member.IDCard = kId;
        jvar.member.Email = "member.with.a.long.address1234@example.com";
        jvar.memory_card_card_name = jvar.memory_card_name = kName;
        jvar.memory_card_number = kFigure;
        jvar.memory_card_pic = jvar.memory_card_cards_img = "bluecard.png";
        jvar.card_add_card_name_text = jvar.card_add_name_text = jvar.card_add_description_text = kName;
        jvar.card_add_datetime_text = "วันที่ : 12/31/27 23:59:59";
        jvar.memory_card_id = "1";
        jvar.arr_go_option = "memory_card";
        // The pictures of the stamp and the promotion, at the size their places are kept for.
        for (const char* picture : {"S1.png", "P1-proimg.png"})
            fx.files.write(picture, eng::BaseDir::Temporary, qrPicturePng("1", 120));
        fx.app->db().SET_DATA2({kName, kName, kName, "bluecard.png", "วันที่ : 12/31/27 23:59:59", kFigure});
    }

    // Answers every call the page has sent with the long replies, until none is left.
    void answerAll() {
        for (int round = 0; round < 4; ++round)
            for (const auto& [service, reply] : longReplies())
                while (fx.reply(service, reply)) fx.advance(1);
        fx.advance(300);
    }

    std::vector<eng::TextField*> fields() const {
        std::vector<eng::TextField*> found;
        fx.stage.forEachVisible([&](const eng::VisibleNode& v) {
            if (v.node->kind() == eng::NodeKind::TextField && !v.inOverlay)
                found.push_back(const_cast<eng::TextField*>(static_cast<const eng::TextField*>(v.node)));
        });
        return found;
    }

    // The stamp use page's five forms, picked by the promotion's deduction type, and the
    // staff code each is scanned with (none: the form asks for no scan).
    struct StampUseForm {
        const char* form;
        const char* type;
        const char* exchange;
        const char* every;
        const char* staffCode;
    };
    static constexpr StampUseForm kStampUseForms[] = {
        {"stamp use: the confirmation number", "หักแสตมป์คงที่", "1", "0", nullptr},
        {"stamp use: the purchase at the counter", "หักแสตมป์คงที่", "0", "0", "ST000001"},
        {"stamp use: a percentage off", "", "0", "0", "EMP12345"},
        {"stamp use: stamps by the purchase", "แปรผันตามจำนวนเท่าของยอดซื้อ", "0", "0", "ST000001"},
        {"stamp use: every full step of the purchase", "หักทุกยอดซื้อครบ", "0", "100", "ST000002"},
    };
    void openStampUse(const StampUseForm& form) {
        jvar.promotion_DiscountStampType = form.type;
        jvar.promotion_Exchange = form.exchange;
        jvar.promotion_DiscountByShopEvery = form.every;
        jvar.promotion_Cash = "10.00";
        jvar.promotion_CashFix = "0";
        go("stampchange_by");
        answerAll();
    }
    void scanStaffCode(const StampUseForm& form) {
        if (!form.staffCode) return;
        ASSERT_TRUE(fx.tap("Scan QR-CODE"));
        ASSERT_TRUE(scanner.answer(form.staffCode));
        fx.advance(300);
    }

    // A picture of the screen for a person to look at (VELORA_LAYOUT_SHOTS=DIR).
    void shoot(const std::string& name) {
        if (const char* dir = std::getenv("VELORA_LAYOUT_SHOTS")) {
            renderer.renderAll();
            renderer.saveScreenshot(std::filesystem::path(dir) / (name + ".png"));
        }
    }

    eng::Renderer renderer{fx.stage};
};

std::string joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const auto& f : faults) all += "\n  " + f;
    return all;
}

TEST_F(PageLayout, EveryPageKeepsItsLongTextsInTheirPlaces) {
    for (const auto& row : pageTable()) {
        SCOPED_TRACE(row.id);
        go(row.id);
        answerAll();
        ASSERT_EQ(page(), row.id) << "the page left by itself";
        shoot(row.id);
        const eng::Group* group = arranger->currentPageGroup();
        ASSERT_NE(group, nullptr);
        const auto faults = layoutFaults(fx.stage, *group);
        EXPECT_TRUE(faults.empty()) << row.id << ":" << joined(faults);
    }
}

// The stamp use page's five forms with the long replies, as they open (a 15-digit balance,
// a 12- or 15-digit cost and their remainder) and after the staff code is scanned, on the
// small and the common screen.
TEST_F(PageLayout, EveryStampUseFormKeepsItsLongFiguresInTheirPlaces) {
    for (const eng::Size device : {eng::Size{720, 1280}, eng::Size{1080, 1920}})
        for (const std::string& cost : {kFigure, std::string("100000000000000")})
            for (const auto& form : kStampUseForms) {
                const std::string name = std::string(form.form) + " " +
                                         std::to_string(std::lround(device.width)) + " cost " +
                                         std::to_string(cost.size());
                SCOPED_TRACE(name);
                fx.stage.setDevicePixelSize(device);
                jvar.promotion_disstamp = cost;
                openStampUse(form);
                shoot("stampchange_by-" + name);
                auto faults = layoutFaults(fx.stage, *arranger->currentPageGroup());
                EXPECT_TRUE(faults.empty()) << name << ", as it opens:" << joined(faults);
                if (!form.staffCode) continue;
                scanStaffCode(form);
                shoot("stampchange_by-" + name + "-scanned");
                faults = layoutFaults(fx.stage, *arranger->currentPageGroup());
                EXPECT_TRUE(faults.empty()) << name << ", scanned:" << joined(faults);
            }
}

// The turned card view's names run up to where the card's number is really painted on the
// device's pixels (bars narrower than their box, a code of another symbology, the number in
// plain type), never into it, on the small and the common screen.
TEST_F(PageLayout, TheCardViewsNamesRunUpToTheNumberAsPainted) {
    const struct {
        std::string format, number;
    } cards[] = {
        {"", kFigure},   {"", "8850999000012345"},   {"", "88509990001234567890123456"},     {"", kCode},
        {"code39", "5"}, {"ean13", "8850999000015"}, {"code128", "VELORA-8850999000012345"}, {"qr", kCode},
    };
    for (const eng::Size device : {eng::Size{720, 1280}, eng::Size{1080, 1920}})
        for (const auto& card : cards) {
            SCOPED_TRACE(::testing::Message()
                         << device.width << "x" << device.height << " " << card.format << " " << card.number);
            fx.stage.setDevicePixelSize(device);
            jvar.memory_card_format = card.format;
            jvar.memory_card_number = card.number;
            go("memory_card");
            go("memory_card_detail");
            shoot("memory_card_detail-" + std::to_string(std::lround(device.width)) + "-" + card.format +
                  "-" + std::to_string(card.number.size()));
            const auto faults = layoutFaults(fx.stage, *arranger->currentPageGroup());
            EXPECT_TRUE(faults.empty()) << joined(faults);
        }
}

TEST_F(PageLayout, TheFullScreenCardViewHidesTheMenuButtonAndATouchThereDoesNotOpenTheMenu) {
    go("memory_card_detail");
    EXPECT_FALSE(named("menuButton"));
    fx.tapAt(30, 39);  // where the menu button is on the other pages
    fx.advance(400);
    EXPECT_FALSE(myapp.showMenu);
    EXPECT_EQ(page(), "memory_card_detail");
    go("memory_card");
    EXPECT_TRUE(named("menuButton")) << "back on the next page";
}

// Every form whose fields show as its page opens, with the keyboard up on each field: the
// field between the navigation bar and the keyboard, no button of the page half under it.
TEST_F(PageLayout, EveryFormKeepsItsFieldAndButtonsAboveTheKeyboard) {
    const double keyboardTop = conH - eng::KeyboardView::kHeight;
    int forms = 0;
    for (const auto& row : pageTable()) {
        SCOPED_TRACE(row.id);
        go(row.id);
        answerAll();
        const auto count = fields().size();
        if (count) ++forms;
        for (std::size_t i = 0; i < count; ++i) {
            auto* field = fields().at(i);
            fx.native.setKeyboardFocus(field);
            fx.advance(600);
            shoot(row.id + "-keyboard-" + std::to_string(i));
            const eng::Group* group = arranger->currentPageGroup();
            ASSERT_NE(group, nullptr);
            const auto faults = keyboardFaults(fx.stage, *group, *field, keyboardTop, arranger->topOffset());
            EXPECT_TRUE(faults.empty()) << row.id << ", field " << i << ":" << joined(faults);
            endEditing();
        }
    }
    // The forms whose fields show as the page opens: the stamp transfer, the merchant's
    // collection and the two card forms.
    EXPECT_GE(forms, 4);
}

// The forms that show their fields only after the member's tap (a scan by the page's own
// button, a tile of the profile menu) or the store's answer, reached that way and checked
// with the keyboard up on each field as above. The coupon give and use pages take their
// codes from the scanner and have no field.
TEST_F(PageLayout, EveryFormOpenedByATapKeepsItsFieldAndButtonsAboveTheKeyboard) {
    const double keyboardTop = conH - eng::KeyboardView::kHeight;
    struct Form {
        const char* form;
        std::function<void()> road;
    };
    std::vector<Form> forms;
    for (const auto& use : kStampUseForms)
        forms.push_back({use.form, [this, &use] {
                             openStampUse(use);
                             scanStaffCode(use);
                         }});
    forms.push_back({"profile: the password change", [&] {
                         go("A_Profile");
                         ASSERT_TRUE(tapNamed("tile:2"));
                         fx.advance(300);
                         answerAll();
                     }});
    for (const auto& form : forms) {
        SCOPED_TRACE(form.form);
        form.road();
        const auto count = fields().size();
        EXPECT_GT(count, 0u) << "no field shown";
        for (std::size_t i = 0; i < count; ++i) {
            auto* field = fields().at(i);
            fx.native.setKeyboardFocus(field);
            fx.advance(600);
            shoot(std::string(page()) + "-" + form.form + "-keyboard-" + std::to_string(i));
            const eng::Group* group = arranger->currentPageGroup();
            ASSERT_NE(group, nullptr);
            const auto faults = keyboardFaults(fx.stage, *group, *field, keyboardTop, arranger->topOffset());
            EXPECT_TRUE(faults.empty()) << form.form << ", field " << i << ":" << joined(faults);
            endEditing();
        }
    }
}

}  // namespace
}  // namespace velora::testing
