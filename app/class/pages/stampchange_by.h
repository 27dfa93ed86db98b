// The stamp use page's shared parts, for its flows: the groups they draw in, the page
// state (confirmation number, staff QR text, balance, keyboard lift) and the steps all
// counter flows share (scan, submit, balance lookup, help notes). Each flow lives in its
// own file and is picked by the promotion's deduction type.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "class/arranger.h"
#include "class/pages/stamp_frame.h"
#include "class/pages/stamp_rules.h"
#include "engine/keyboard_lift.h"
#include "lib/confirmation_number.h"
#include "lib/kit/one_request.h"

namespace velora {
class Api;
class MemberApp;
}  // namespace velora

namespace velora::pages::stamp_use {

class StampUse {
public:
    StampUse(MemberApp& app, Api& api, Arranger& arranger, eng::Runtime& runtime, eng::Group& content,
             eng::Group& overlay, double top, eng::Guard guard);

    MemberApp& app;
    Api& api;
    Arranger& arranger;
    eng::Runtime& runtime;
    eng::Group& content;  // under the bottom bar
    eng::Group& overlay;  // above it (buttons in the bar's corner)
    const double top;     // the navigation bar's height
    const double body;    // where the flows begin: under the header strip
    const eng::Guard guard;
    eng::KeyboardLift lift;
    const ConfirmationNumber confirmation = ConfirmationNumber::draw();
    std::string staffQr;  // set once by the scanner
    double balance = 0;
    // True while a UsesStamp is on its way: a second press must not spend twice.
    kit::OneRequest request;  // the use on its way

    // The scan step: a dark red button; a read code becomes the staff QR text (and the
    // button goes), then `onScanned` runs. An error writes to the console and shows the
    // "ยกเลิก : " alert; the page stays as it was.
    eng::Button* addScanButton(eng::Group& parent, double cx, double cy, double width, double height,
                               double cornerRadius, std::function<void()> onScanned);

    // The submit step: UsesStamp with the flow's three fields. "success" stores the amount
    // and the staff QR text and opens the redemption barcodes; a refusal shows the
    // wrong_personID alert and the page stays.
    void submitUse(const std::string& discount, const std::string& price, const std::string& personid);

    // GetStampSum, then the record of `stampType` (nullopt when there is none).
    void lookUpBalance(const std::string& stampType,
                       std::function<void(const std::optional<stamps::Balance>&)> done);

    // A help icon at (x, y) whose touch fades in a grey box with the note in red, centred
    // at `boxY`; the note then stays until a touch on it fades it out.
    void addHelpNote(eng::Group& parent, double x, double y, const std::string& note, double boxY);

    // A grey panel that takes the keyboard away like the background.
    eng::Rectangle* addPanel(eng::Group& parent, double cx, double cy, double width, double height);

    // A centred number field with the keyboard lift; `onInput` hears every input event
    // with the field's text.
    eng::TextField* addAmountField(eng::Group& parent, const std::string& placeholder, double cx, double cy,
                                   double width, double height,
                                   std::function<void(const std::string& text)> onInput = {});

    void alert(const std::string& title, const std::string& message, const std::string& button);
    void gotoPage(const std::string& page);
};

class UseFlow {
public:
    explicit UseFlow(StampUse& use) : use_(use) {}
    virtual ~UseFlow() = default;
    virtual void build() = 0;

protected:
    StampUse& use_;
};

std::unique_ptr<UseFlow> makeInAppFlow(StampUse& use);
std::unique_ptr<UseFlow> makeCounterFixedFlow(StampUse& use);
std::unique_ptr<UseFlow> makePercentFlow(StampUse& use);
std::unique_ptr<UseFlow> makeFullStepFlow(StampUse& use);
std::unique_ptr<UseFlow> makeStampsByAmountFlow(StampUse& use);

}  // namespace velora::pages::stamp_use
