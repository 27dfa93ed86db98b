// class.stampchange_confirm_barcode, the page "stampchange_confirm_barcode": what the member
// shows the cashier after a use at the counter — the old card number and the staff QR text
// as Code 39 barcodes, with the member id and the amount paid.
#include <algorithm>

#include "class/myapp.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "engine/code39.h"
#include "lib/isempty.h"
#include "lib/json_read.h"
#include "lib/jvar.h"
#include "lib/kit/palette.h"
#include "lib/lib_api.h"
#include "lib/lib_language.h"
#include "member_app.h"

namespace velora::pages {

namespace {

using namespace stamps;

constexpr double kBarcodeSize = 65;
// Bars wider than this would run off the screen and no reader could take them: a long
// value is drawn in a smaller size (narrower modules) instead.
constexpr double kBarcodeMaxWidth = 280;

// Caption, barcode ("*" + value + "*") and the value in small bold type, centred at `y`.
void addBarcodeBlock(eng::Group& g, const std::string& caption, const std::string& value, double y,
                     const std::string& name) {
    auto* block = g.add<eng::Group>();
    block->setName(name);
    kit::addLabel(*block, caption, conW / 2.0, y, 25, eng::colors::black, true, eng::TextAlign::Center);
    const std::string symbol = "*" + value + "*";
    const double natural = eng::code39::textWidth(symbol, kBarcodeSize);
    const double size = natural > kBarcodeMaxWidth ? kBarcodeSize * kBarcodeMaxWidth / natural : kBarcodeSize;
    auto* bars = block->add<eng::Text>(symbol, myapp.FontBarcode, size);
    bars->setName("barcode");
    bars->setColor(eng::colors::black);
    bars->setPosition(conW / 2.0, y + 60);
    kit::addLabel(*block, value, conW / 2.0, y + 60 + eng::code39::barHeight(size) / 2 + 14, 14,
                  eng::colors::black, true, eng::TextAlign::Center)
        ->setName("barcodeValue");
}

class ConfirmBarcodePage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        app().clearKeyboardFocus();
        auto group = kit::newPageGroup(x);
        content_ = group.get();
        body_ = top + 45;
        kit::addPageBackground(*group, top, eng::colors::white);

        auto* strip = group->add<eng::Rectangle>(conW, 45);
        strip->setAnchor(0, 0);
        strip->setPosition(0, top);
        strip->setFill(kit::kStoreRed);
        kit::addLabel(*group, "สมาชิกหมายเลข : " + myapp.MemberInfo.id.value_or(""), 10, top + 22.5, 17,
                      eng::colors::white);
        if (jvar.get_price)
            kit::addLabel(*group, "ยอดจ่าย : " + *jvar.get_price, conW - 10, top + 22.5, 17,
                          eng::colors::white, false, eng::TextAlign::Right)
                ->setName("paid");

        if (!isempty(jvar.qrperson))
            addBarcodeBlock(*group, dict("barcode_stamp"), *jvar.qrperson, body_ + 235, "staffBlock");

        auto* dark = group->add<eng::Rectangle>(conW, 20);
        dark->setAnchor(0, 0);
        dark->setPosition(0, conH - kBottomBarHeight - 20);
        dark->setFill(kit::kShadeRed);
        kit::addBottomBar(*group, context(), "stampchange", kBottomBarHeight, 90, 25);

        api().member_info(
            {{"memberid", myapp.MemberInfo.id}}, [this](const ApiReply& reply) { onMember(reply); }, guard());
        return group;
    }

private:
    void onMember(const ApiReply& reply) {
        if (!reply || !jr::statusIs(*reply, "success")) return;
        const nlohmann::json* info = jr::record(*reply, "memberinfo");
        auto oldId = info ? jr::asText(*info, "OldID") : std::nullopt;
        if (isempty(oldId)) return;
        addBarcodeBlock(*content_, dict("barcode_member"), *oldId, body_ + 30, "memberBlock");
    }

    eng::Group* content_ = nullptr;
    double body_ = 0;
};

}  // namespace

std::unique_ptr<Page> newStampchangeConfirmBarcode(PageContext& context) {
    return std::make_unique<ConfirmBarcodePage>(context);
}

}  // namespace velora::pages
