// class.stampchange_by, the page "stampchange_by": the stamp use page. It builds the frame,
// picks the flow by the promotion's deduction type and offers the flows their shared
// steps; the flows themselves are in stampchange_by_*.cpp.
#include "class/pages/stampchange_by.h"
#include "lib/kit/form_lift.h"
#include "lib/kit/palette.h"

#include "class/myapp.h"
#include "class/pages/pages.h"
#include "engine/console.h"
#include "engine/transition.h"
#include "lib/json_read.h"
#include "lib/jvar.h"
#include "lib/lib_api.h"
#include "lib/lib_language.h"
#include "member_app.h"

namespace velora::pages {

namespace stamp_use {

using namespace stamps;

// Builds the stamp use page and hands it to one flow, chosen from the promotion fields in jvar.
// The page creates the shared StampUse first, connects its keyboard lift to the frame, then makes
// the flow and calls its build. The flow holds a reference to that StampUse, which gives it the
// groups to draw in and the steps for scanning, balance lookup and submitting. The staff QR text
// and the request on its way are kept there too, so they last as long as the page.
StampUse::StampUse(MemberApp& app, Api& api, Arranger& arranger, eng::Runtime& runtime, eng::Group& content,
                   eng::Group& overlay, double top, eng::Guard guard)
    : app(app),
      api(api),
      arranger(arranger),
      runtime(runtime),
      content(content),
      overlay(overlay),
      top(top),
      body(top + kStripHeight),
      guard(guard),
      lift(runtime, {.distance = kit::kStampUseLift}) {}

eng::Button* StampUse::addScanButton(eng::Group& parent, double cx, double cy, double width, double height,
                                     double cornerRadius, std::function<void()> onScanned) {
    eng::Button* button = nullptr;
    eng::Guard buttonGuard;
    // Created without a handler, because the handler captures the button's own pointer and guard,
    // which exist only after this call.
    button = kit::addButton(parent, "Scan QR-CODE", cx, cy, width, height, kit::kStoreRed, {}, cornerRadius);
    buttonGuard = button->guard();
    button->onRelease = [this, button, buttonGuard, onScanned](const eng::TouchEvent&) {
        kit::openScanner(
            runtime,
            [this, button, buttonGuard, onScanned](const std::string& text) {
                // A result that comes after a text has been stored is dropped whole: the first
                // text stays and onScanned does not run again.
                if (!staffQr.empty()) return;  // set once
                staffQr = text;
                // The button has its own guard because it can go before the page does. This
                // callback holds its own copy of onScanned, so the next line can still call it
                // after the button is removed.
                if (buttonGuard.alive()) button->removeSelf();
                if (onScanned) onScanned();
            },
            [this](const eng::ScanError& error) {
                eng::console::print("Error Scanner occured: " + error.code + " " + error.message);
                alert("ยกเลิก : ", "ยกเลิกโดยผู้ใช้", "OK");
            },
            guard);
    };
    // A read code removes the button, so a caller that keeps this pointer must check the button's
    // guard before using it later.
    return button;
}

void StampUse::submitUse(const std::string& discount, const std::string& price, const std::string& personid) {
    // A press while a use is pending is ignored silently, before any fields are built.
    if (request.onItsWay()) return;
    Fields fields{{"memberid", myapp.MemberInfo.id},
                  {"stamp", jvar.promotion_StampID},
                  {"promusesid", jvar.promotion_id},
                  {"discount", discount},
                  {"price", price},
                  {"personid", personid}};
    // The reply handler captures this pointer and copies of price and personid instead of the
    // StampUse, which is destroyed with the page.
    MemberApp* appPtr = &app;
    // The page may be gone when the answer comes: its alert and page change still happen.
    request.send([&](ApiCallback answer) { api.UsesStamp(std::move(fields), std::move(answer)); },
                 [appPtr, showBarcodes = kit::linkTo(arranger, "stampchange_confirm_barcode"), price,
                  personid](const ApiReply& reply) {
                     if (!reply) return;  // undecodable: the web-service client has said so already
                     if (kit::succeeded(reply)) {
                         // Both values are stored before the page change, so they are already in
                         // place when stampchange_confirm_barcode is built.
                         jvar.get_price = price;
                         jvar.qrperson = personid;
                         showBarcodes();
                         return;
                     }
                     // Every decoded reply other than success ends here with the same alert,
                     // whatever the reason for the refusal.
                     appPtr->alert(dict("wrong_personID"), dict("wrong_personID_detail"), {dict("ok")});
                 });
}

// The result goes only to done; the balance member is not written here, so a flow that needs it
// must set it. A missing reply and a list without the stamp type both arrive as nullopt, and the
// caller cannot tell them apart.
void StampUse::lookUpBalance(const std::string& stampType,
                             std::function<void(const std::optional<Balance>&)> done) {
    api.GetStampSum(
        {{"memberid", myapp.MemberInfo.id}},
        [stampType, done](const ApiReply& reply) {
            done(reply ? findBalance(*reply, stampType) : std::nullopt);
        },
        guard);
}

void StampUse::addHelpNote(eng::Group& parent, double x, double y, const std::string& note, double boxY) {
    auto* icon = parent.add<eng::Image>("assets/help.png", eng::BaseDir::Resource, 24, 24);
    icon->setName("help");
    icon->setPosition(x, y);

    auto* box = parent.add<eng::Group>();
    box->setName("helpNote");
    box->setVisible(false);
    auto* fill = box->add<eng::RoundedRect>(290, 50, 6);
    fill->setFill(kit::kPanelGrey);
    fill->setStroke(kit::kFieldStroke, 1);
    fill->setPosition(conW / 2.0, boxY);
    auto* text = box->add<eng::Text>(note, myapp.mainFont, 16);
    text->setColor(kit::kAlertRed);
    text->setAlign(eng::TextAlign::Center);
    text->setBox(270, 0);
    text->setPosition(conW / 2.0, boxY);

    eng::Runtime* rt = &runtime;
    const eng::Guard boxGuard = box->guard();
    icon->addTouchListener([rt, box, boxGuard](const eng::TouchEvent& e) {
        // The box counts as visible during both fades, so a touch on the icon does nothing until a
        // fade-out has finished and hidden the box.
        if (e.phase != eng::TouchPhase::Began || !boxGuard.alive() || box->visible()) return true;
        // Made transparent before it is shown, so the fade starts from nothing and the note does
        // not flash at full strength.
        box->setAlpha(0);
        box->setVisible(true);
        if (rt->transitions)
            rt->transitions->to(*box, eng::Tween().alpha(1).time(500));
        else
            box->setAlpha(1);
        return true;
    });
    // The note lies over the promotion's figures: a touch on it fades it out again, and the
    // icon brings it back.
    fill->addTouchListener([rt, box, boxGuard](const eng::TouchEvent& e) {
        if (e.phase != eng::TouchPhase::Began || !boxGuard.alive() || !box->visible()) return true;
        if (!rt->transitions) {
            box->setVisible(false);
            return true;
        }
        // A touch can come while the fade-in is still running, for example 200 ms into its 500.
        // That fade is stopped first, or both would drive the alpha at once.
        rt->transitions->cancelAll(*box);
        // Hidden only when the fade completes, since the icon's listener tests visibility and not
        // alpha.
        rt->transitions->to(*box, eng::Tween().alpha(0).time(500).onComplete([box, boxGuard] {
            if (boxGuard.alive()) box->setVisible(false);
        }));
        return true;
    });
}

eng::Rectangle* StampUse::addPanel(eng::Group& parent, double cx, double cy, double width, double height) {
    auto* panel = parent.add<eng::Rectangle>(width, height);
    panel->setName("panel");
    panel->setFill(kit::kPanelGrey);
    panel->setPosition(cx, cy);
    lift.catchTouches(*panel);
    return panel;
}

eng::TextField* StampUse::addAmountField(eng::Group& parent, const std::string& placeholder, double cx,
                                         double cy, double width, double height,
                                         std::function<void(const std::string& text)> onInput) {
    auto* field = kit::addNumberField(parent, placeholder, cx, cy, width, height);
    kit::addLiftedField(lift, *field, top);
    // Only the Editing phase is passed on, so gaining or losing focus does not trigger a
    // recalculation. onInput may be empty, as it is by default.
    field->setListener([onInput](const eng::EditEvent& e) {
        if (e.phase == eng::EditPhase::Editing && onInput) onInput(e.text);
    });
    return field;
}

void StampUse::alert(const std::string& title, const std::string& message, const std::string& button) {
    app.alert(title, message, {button});
}

void StampUse::gotoPage(const std::string& page) { arranger.gotoPage(page); }

}  // namespace stamp_use

namespace {

using namespace stamps;
using stamp_use::StampUse;
using stamp_use::UseFlow;

class StampchangeByPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        app().clearKeyboardFocus();
        auto group = kit::newPageGroup(context(), x);

        auto* background = kit::addPageBackground(*group, top, eng::colors::white);
        eng::Rectangle* strip = nullptr;
        // This notice stays up when no flow matches. Otherwise the promotion's name replaces it,
        // or an empty text if the promotion has none.
        auto* header = kit::addHeaderStrip(*group, top, kStripHeight, kit::kStripGrey,
                                           "เกิดปัญหาด้านเวลา กรุณาลองใหม่ในภายหลัง", false, &strip);
        auto* content = group->add<eng::Group>();
        content->setName("useContent");
        eng::Group* bar = kit::addBottomBar(*group, context(), "stampchange", kBottomBarHeight, 90, 25);
        // Added after the bar, as content was added before it: later children are drawn on top,
        // which puts overlay buttons above the bar.
        auto* overlay = group->add<eng::Group>();

        use_ =
            std::make_unique<StampUse>(app(), api(), arranger(), runtime(), *content, *overlay, top, guard());
        use_->lift.setGroup(*group);
        use_->lift.catchTouches(*background);
        use_->lift.catchTouches(*strip);
        // Only the bar's first child is given to the lift, and the count check covers a bar
        // without children.
        if (bar->numChildren() > 0) use_->lift.catchTouches(*bar->child(0));

        // Exchange matters only for the fixed deduction type, where it decides between the in-app
        // and the counter flow.
        switch (flowFor(jvar.promotion_DiscountStampType, jvar.promotion_Exchange)) {
            case Flow::InApp:
                flow_ = stamp_use::makeInAppFlow(*use_);
                break;
            case Flow::CounterFixed:
                flow_ = stamp_use::makeCounterFixedFlow(*use_);
                break;
            case Flow::PercentDiscount:
                flow_ = stamp_use::makePercentFlow(*use_);
                break;
            case Flow::StampsByAmount:
                flow_ = stamp_use::makeStampsByAmountFlow(*use_);
                break;
            case Flow::FullStep:
                flow_ = stamp_use::makeFullStepFlow(*use_);
                break;
            case Flow::Unknown:
                break;  // only the frame
        }
        // Unknown leaves flow_ null, so neither the header nor the content is touched.
        if (flow_) {
            header->setText(jvar.promotion_name.value_or(""));
            flow_->build();
        }
        return group;
    }

private:
    // Must stay declared before flow_: members are destroyed in reverse order, so the flow goes
    // before the StampUse it refers to.
    std::unique_ptr<StampUse> use_;
    std::unique_ptr<UseFlow> flow_;
};

}  // namespace

std::unique_ptr<Page> newStampchangeBy(PageContext& context) {
    return std::make_unique<StampchangeByPage>(context);
}

}  // namespace velora::pages
