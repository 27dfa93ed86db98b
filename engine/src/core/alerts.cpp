/*
 * Stacks modal alert dialogs on the stage's overlay. show() records an alert, builds its view at
 * once and returns its id; a tap on a button, pressButton() and cancel() all end in close(), which
 * drops the record and the view and then tells the listener. alerts_ runs from oldest to newest,
 * in step with the order of the views in the layer, so its back is the alert on top.
 */
#include "engine/alerts.h"

#include <algorithm>

#include "engine/stage.h"
#include "overlay_box.h"

namespace eng {

namespace {
constexpr double kDialogWidth = 270;
constexpr double kDialogTextWidth = 238;
constexpr double kAlertButtonHeight = 44;
constexpr double kAlertScreenMargin = 10;  // the least room above and below a dialog
const Color kDialogFill = Color::gray(0.97);
const Color kDialogLine = Color::gray(0.8);
const Color kDialogBlue = Color::rgb255(0, 122, 255);
}  // namespace

using overlay::addBox;
using overlay::makeBlocking;

Alerts::Alerts(Stage& stage) : stage_(stage) {
    layer_ = stage_.overlay().add<Group>();
    layer_->setName("alerts");
}

Alerts::~Alerts() {
    if (layer_ && !layer_->removed()) layer_->removeSelf();
}

void Alerts::setFonts(std::string regular, std::string bold) {
    fontRegular_ = std::move(regular);
    fontBold_ = std::move(bold);
}

int Alerts::show(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                 AlertListener listener, Guard guard) {
    // Without a button the user would have nothing to tap to dismiss the dialog.
    if (buttons.empty()) buttons.push_back("OK");
    Alert alert;
    alert.info = {nextId_++, title, message, std::move(buttons)};
    alert.listener = std::move(listener);
    alert.guard = std::move(guard);
    // Stored before the view is built, because buildView() writes the view pointer into the record
    // it is given and close() later needs it there.
    alerts_.push_back(std::move(alert));
    buildView(alerts_.back());
    restack();
    return alerts_.back().info.id;
}

void Alerts::buildView(Alert& alert) {
    const double cw = stage_.canvasWidth(), ch = stage_.canvasHeight();
    Group* view = layer_->add<Group>();
    view->setName("alert");
    alert.view = view;
    // This has to stay the view's first child: restack() fetches it as child(0) and casts it to
    // Rectangle.
    auto* dimmer = addBox(*view, 0, 0, cw, ch, Color::rgb(0, 0, 0, 0.4));
    dimmer->setName("alertDimmer");
    makeBlocking(*dimmer);

    // The dialog's origin is the middle of its top edge, so its parts use x from -135 to 135 and y
    // downwards from 0. The background's height of 10 is provisional until the last button is
    // placed.
    Group* dialog = view->add<Group>();
    auto* background = dialog->add<RoundedRect>(kDialogWidth, 10, 13);
    background->setAnchor(0.5, 0);
    background->setFill(kDialogFill);
    makeBlocking(*background);

    auto addText = [&](const std::string& text, const std::string& font, double size) {
        auto* t = dialog->add<Text>(text, font, size);
        // A box height of 0 leaves the text free to grow with its wrapped lines, so height()
        // reports what it really needs.
        t->setBox(kDialogTextWidth, 0);
        t->setAlign(TextAlign::Center);
        t->setColor(colors::black);
        t->setAnchor(0.5, 0);
        return t;
    };
    Text* title = alert.info.title.empty() ? nullptr : addText(alert.info.title, fontBold_, 20);
    Text* message = alert.info.message.empty() ? nullptr : addText(alert.info.message, fontRegular_, 17);
    if (title) title->setName("alertTitle");
    if (message) message->setName("alertMessage");

    // However long the texts (a title may carry a scanned code as read), the buttons stay
    // on the screen: title and message share the room left, each cut to whole lines ending
    // in "…", and a text needing less than half leaves the rest to the other.
    const double buttonsHeight = static_cast<double>(alert.info.buttons.size()) * (kAlertButtonHeight + 0.5);
    // (20 above the title, 4 under each text, 14 above the buttons: the spacing below)
    const double room = ch - 2 * kAlertScreenMargin - 20 - 2 * 4 - 14 - buttonsHeight;
    const double titleHeight = title ? title->height() : 0, messageHeight = message ? message->height() : 0;
    if (titleHeight + messageHeight > room) {
        auto cut = [](Text* text, double share) {
            if (text && text->height() > share)
                text->fitLines(kDialogTextWidth, static_cast<int>(share / text->lineHeight()));
        };
        const double half = room / 2;
        // With room 300, a title of 250 and a message of 100, the message is under half, so the
        // title may take 200. If both need 250, the title is held to 150.
        cut(title, messageHeight <= half ? room - messageHeight : std::min(titleHeight, half));
        // The title's height is read again after its cut: cutting to whole lines may leave it
        // shorter than its share, and the message gains the difference.
        cut(message, room - (title ? title->height() : 0));
    }
    double y = 20;
    for (Text* text : {title, message}) {
        if (!text) continue;
        text->setPosition(0, y);
        y += text->height() + 4;
    }
    y += 14;

    const int id = alert.info.id;
    for (std::size_t i = 0; i < alert.info.buttons.size(); ++i) {
        addBox(*dialog, -kDialogWidth / 2, y, kDialogWidth, 0.5, kDialogLine);
        auto* hit =
            addBox(*dialog, -kDialogWidth / 2, y + 0.5, kDialogWidth, kAlertButtonHeight, Color::none());
        hit->setName("alertButton:" + alert.info.buttons[i]);
        // Listeners get button numbers counted from 1, which leaves 0 to mean cancelled.
        const int index = static_cast<int>(i) + 1;
        hit->addTouchListener([hit](const TouchEvent& e) {
            // The pressed look of a native dialog button.
            const bool down = e.phase == TouchPhase::Began || e.phase == TouchPhase::Moved;
            hit->setFill(down ? Color::gray(0.85) : Color::none());
            return true;
        });
        // The id is captured, not the record, since records move within alerts_ as alerts come and
        // go.
        hit->addTapListener([this, id, index](const TapEvent&) { return close(id, index); });
        // The last of several buttons is bold; a lone button stays regular.
        auto* label =
            dialog->add<Text>(alert.info.buttons[i],
                              i + 1 == alert.info.buttons.size() && i > 0 ? fontBold_ : fontRegular_, 18);
        label->setColor(kDialogBlue);
        label->setAlign(TextAlign::Center);
        label->setPosition(0, y + 0.5 + kAlertButtonHeight / 2);
        // The same 44.5 per button that buttonsHeight counted; change both together or the room
        // for the texts comes out wrong.
        y += kAlertButtonHeight + 0.5;
    }
    background->setSize(kDialogWidth, y);
    // Centred on the canvas, but the top edge stays at least the margin away from the screen's
    // edge.
    dialog->setPosition(cw / 2, std::max(kAlertScreenMargin, (ch - y) / 2));
}

void Alerts::restack() {
    // Only the oldest alert dims the app; the newer ones sit on top of it.
    for (std::size_t i = 0; i < alerts_.size(); ++i) {
        Node* dimmer = alerts_[i].view->child(0);
        static_cast<Rectangle*>(dimmer)->setFill(Color::rgb(0, 0, 0, i == 0 ? 0.4 : 0.0));
    }
}

std::optional<AlertInfo> Alerts::top() const {
    if (alerts_.empty()) return std::nullopt;
    return alerts_.back().info;
}

std::vector<AlertInfo> Alerts::all() const {
    std::vector<AlertInfo> out;
    for (const auto& a : alerts_) out.push_back(a.info);
    return out;
}

// Looks only at the top alert and needs the exact label; of two buttons with the same label the
// first is pressed.
bool Alerts::pressButton(const std::string& label) {
    if (alerts_.empty()) return false;
    const auto& buttons = alerts_.back().info.buttons;
    auto found = std::find(buttons.begin(), buttons.end(), label);
    if (found == buttons.end()) return false;
    return close(alerts_.back().info.id, static_cast<int>(found - buttons.begin()) + 1);
}

bool Alerts::pressButton(int index) {
    if (alerts_.empty()) return false;
    if (index < 1 || index > static_cast<int>(alerts_.back().info.buttons.size())) return false;
    return close(alerts_.back().info.id, index);
}

bool Alerts::cancel(int id) {
    if (alerts_.empty()) return false;
    // An id of 0 picks the top alert, while another id can cancel one further down the stack.
    return close(id == 0 ? alerts_.back().info.id : id, 0);
}

// The one way out for an alert. An id that is no longer there returns false, so closing twice
// calls the listener once.
bool Alerts::close(int id, int button) {
    auto found =
        std::find_if(alerts_.begin(), alerts_.end(), [id](const Alert& a) { return a.info.id == id; });
    if (found == alerts_.end()) return false;
    // The record is moved out and erased before the listener runs, so whatever the listener does
    // to alerts_ cannot disturb this call.
    Alert alert = std::move(*found);
    alerts_.erase(found);
    if (alert.view && !alert.view->removed()) alert.view->removeSelf();
    // If the oldest alert went, the next one has to take over the dimming.
    restack();
    // The listener may show the next alert, change scenes or close other alerts.
    if (alert.listener && alert.guard.alive()) alert.listener(button);
    return true;
}

}  // namespace eng
