// class.stampchange_confirm_barcode, the page "stampchange_confirm_barcode": what the member
// shows the cashier after a use at the counter — the old card number and the staff QR text
// as Code 39 barcodes, with the member id and the amount paid.
#include <algorithm>

#include "class/myapp.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "lib/code_bars.h"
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

// The bars with their quiet zones stay this far inside the screen's edges.
constexpr double kBarcodeLength = conW - 20;
constexpr double kBarcodeAcross = 52;
constexpr double kPlainValueSize = 24;

// Caption, barcode ("*" + value + "*") and the value in small bold type, centred at `y`;
// a value the bars cannot carry (or too long for bars that read) is shown in large type
// in their place, for the cashier to key in.
void addBarcodeBlock(eng::Group& g, const std::string& caption, const std::string& value, double y,
                     const std::string& name) {
    auto* block = g.add<eng::Group>();
    block->setName(name);
    kit::addLabel(*block, caption, conW / 2.0, y, 25, eng::colors::black, true, eng::TextAlign::Center);
    const auto code =
        codes::addCode39(*block, value, conW / 2.0, y + 60, kBarcodeLength, kBarcodeAcross, kPlainValueSize);
    if (!code.bars) {
        if (code.plain) code.plain->setName("barcodeValue");
        return;
    }
    code.bars->setName("barcode");
    kit::addLabel(*block, value, conW / 2.0, y + 60 + kBarcodeAcross / 2 + 14, 14, eng::colors::black, true,
                  eng::TextAlign::Center)
        ->setName("barcodeValue");
}

class ConfirmBarcodePage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        app().clearKeyboardFocus();
        fullBrightness_ = app().codeBrightness().hold();  // the cashier scans both blocks
        auto group = kit::newPageGroup(context(), x);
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
    CodeBrightness::Hold fullBrightness_;
};

}  // namespace

std::unique_ptr<Page> newStampchangeConfirmBarcode(PageContext& context) {
    return std::make_unique<ConfirmBarcodePage>(context);
}

}  // namespace velora::pages
