/*
 * Draws the platform-style parts of the screen on the stage's overlay: alert dialogs, a keyboard,
 * a busy spinner and a status bar, each in a layer of its own. Presses on drawn buttons and keys
 * end in the same methods that code can call directly, closeAlert for alerts and typeText,
 * deleteBackward and submit for keys. The focused field and the keyboard are tied together:
 * setKeyboardFocus switches both, and checkFocusAlive drops both once the field is gone. Closing
 * an alert or moving the focus updates the stored state before listeners run, since a listener may
 * call straight back in.
 */
#include "engine/native.h"

#include <algorithm>
#include <cmath>

#include "engine/stage.h"

namespace eng {

namespace {
constexpr double kDialogWidth = 270;
constexpr double kDialogTextWidth = 238;
constexpr double kAlertButtonHeight = 44;
constexpr double kAlertScreenMargin = 10;  // the least room above and below a dialog
const Color kDialogFill = Color::gray(0.97);
const Color kDialogLine = Color::gray(0.8);
const Color kDialogBlue = Color::rgb255(0, 122, 255);

// The zero anchor makes x and y the top left corner of the box. The parent holds the new node; the
// returned pointer is just for further setup.
Rectangle* addBox(Group& parent, double x, double y, double w, double h, Color fill) {
    auto* r = parent.add<Rectangle>(w, h);
    r->setAnchor(0, 0);
    r->setPosition(x, y);
    r->setFill(fill);
    return r;
}

// A layer that keeps touches from everything below it.
void makeBlocking(Node& node) {
    node.setBlocksTouches(true);
    node.addTouchListener([](const TouchEvent&) { return true; });
}

// Removes one whole UTF-8 character by popping bytes until one that is not a continuation byte
// (binary 10xxxxxx) has gone. For "é", bytes C3 A9, A9 & C0 is 80, so the loop goes on, and C3 &
// C0 is C0, so it stops. It works on code points: a letter followed by a combining mark loses just
// the mark. Empty text stays empty.
void popLastCodePoint(std::string& text) {
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80) break;
    }
}
}  // namespace

Native::Native(Loop& loop, Stage& stage) : loop_(loop), stage_(stage) {
    Group& overlay = stage_.overlay();
    // The order in which the layers are added is their stacking order, so alerts come last to
    // cover the keyboard and the spinner.
    statusLayer_ = overlay.add<Group>();
    statusLayer_->setName("statusBar");
    keyboardLayer_ = overlay.add<Group>();
    keyboardLayer_->setName("keyboard");
    activityLayer_ = overlay.add<Group>();
    activityLayer_->setName("activityIndicator");
    alertLayer_ = overlay.add<Group>();
    alertLayer_->setName("alerts");
    stage_.setFieldTapHandler([this](TextField& field) { fieldTapped(field); });
    // Node removals trigger the focus check, so a focused field that leaves the stage takes the
    // keyboard down with it.
    removalHook_ = stage_.addRemovalHook([this] { checkFocusAlive(); });
    rebuildStatusBar();
}

Native::~Native() {
    // Both callbacks capture this object, so they are taken off the stage before it goes away.
    stage_.setFieldTapHandler({});
    stage_.removeRemovalHook(removalHook_);
    loop_.cancel(spinTimer_);
    for (Group* layer : {alertLayer_, activityLayer_, keyboardLayer_, statusLayer_})
        if (layer && !layer->removed()) layer->removeSelf();
}

// The fonts are read when a view is built. Dialogs, keys and the clock already on screen keep the
// old ones until they are built again.
void Native::setDialogFonts(std::string regular, std::string bold) {
    fontRegular_ = std::move(regular);
    fontBold_ = std::move(bold);
}

// ---- alerts ----

int Native::showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                      AlertListener listener, Guard guard) {
    // The dimmer blocks touches around the dialog, so without a button the user would have no way
    // to close it.
    if (buttons.empty()) buttons.push_back("OK");
    Alert alert;
    alert.info = {nextAlertId_++, title, message, std::move(buttons)};
    alert.listener = std::move(listener);
    alert.guard = std::move(guard);
    alerts_.push_back(std::move(alert));
    // The alert is stored first because the view pointer is written into the stored entry, which
    // restackAlerts then reads.
    buildAlertView(alerts_.back());
    restackAlerts();
    return alerts_.back().info.id;
}

// Lays the dialog out from top to bottom with y as the running height. The dialog's origin is its
// top centre, so texts sit at x = 0 and full-width boxes start at minus half the width. With a
// title 24 high, no message and one button, y goes 20, 48, 62 and 106.5; on a canvas 480 high the
// dialog then starts at (480 - 106.5) / 2 = 186.75.
void Native::buildAlertView(Alert& alert) {
    const double cw = stage_.canvasWidth(), ch = stage_.canvasHeight();
    Group* view = alertLayer_->add<Group>();
    view->setName("alert");
    alert.view = view;
    // The dimmer has to stay the first child and a Rectangle: restackAlerts fetches it as child 0
    // and casts it.
    auto* dimmer = addBox(*view, 0, 0, cw, ch, Color::rgb(0, 0, 0, 0.4));
    dimmer->setName("alertDimmer");
    makeBlocking(*dimmer);

    Group* dialog = view->add<Group>();
    // The height of 10 is provisional. The background must be added first to lie behind the texts,
    // but its real height is known only after the last button.
    auto* background = dialog->add<RoundedRect>(kDialogWidth, 10, 13);
    background->setAnchor(0.5, 0);
    background->setFill(kDialogFill);
    makeBlocking(*background);

    auto addText = [&](const std::string& text, const std::string& font, double size) {
        auto* t = dialog->add<Text>(text, font, size);
        t->setBox(kDialogTextWidth, 0);
        t->setAlign(TextAlign::Center);
        t->setColor(colors::black);
        t->setAnchor(0.5, 0);
        return t;
    };
    // An empty title or message gets no node, so both pointers may be null from here on.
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
            // The cast rounds down, so the kept lines fit inside the share: 164.5 with lines of 24
            // gives 6 lines.
            if (text && text->height() > share)
                text->fitLines(kDialogTextWidth, static_cast<int>(share / text->lineHeight()));
        };
        // With room 329, half is 164.5. A title of 300 and a message of 100 leave the title 229
        // and the message whole; at 300 each, the title may take 164.5.
        const double half = room / 2;
        cut(title, messageHeight <= half ? room - messageHeight : std::min(titleHeight, half));
        // The message is cut second because its share is what the title really uses after its own
        // cut, including room lost to rounding down to whole lines.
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
        // A hairline of 0.5 tops each button, so one button takes 44.5 in all, the same figure as
        // in buttonsHeight.
        addBox(*dialog, -kDialogWidth / 2, y, kDialogWidth, 0.5, kDialogLine);
        auto* hit =
            addBox(*dialog, -kDialogWidth / 2, y + 0.5, kDialogWidth, kAlertButtonHeight, Color::none());
        hit->setName("alertButton:" + alert.info.buttons[i]);
        // Button numbers start at 1, which leaves 0 to mean cancelled.
        const int index = static_cast<int>(i) + 1;
        hit->addTouchListener([hit](const TouchEvent& e) {
            // The pressed look of a native dialog button.
            const bool down = e.phase == TouchPhase::Began || e.phase == TouchPhase::Moved;
            hit->setFill(down ? Color::gray(0.85) : Color::none());
            return true;
        });
        // The tap carries the alert's id, not a reference to the entry, because entries can move
        // or vanish as other alerts come and go.
        hit->addTapListener([this, id, index](const TapEvent&) { return closeAlert(id, index); });
        // The last of several buttons is bold, while a single button stays regular: of "No" and
        // "Yes", "Yes" is bold.
        auto* label =
            dialog->add<Text>(alert.info.buttons[i],
                              i + 1 == alert.info.buttons.size() && i > 0 ? fontBold_ : fontRegular_, 18);
        label->setColor(kDialogBlue);
        label->setAlign(TextAlign::Center);
        label->setPosition(0, y + 0.5 + kAlertButtonHeight / 2);
        y += kAlertButtonHeight + 0.5;
    }
    // By now y has passed the last button and equals the full height of the dialog.
    background->setSize(kDialogWidth, y);
    dialog->setPosition(cw / 2, std::max(kAlertScreenMargin, (ch - y) / 2));
}

// Has to run after each change to alerts_: when the oldest alert closes, the next one takes over
// the dimming. If two dimmers kept 0.4, the app would be 1 - 0.6 * 0.6 = 0.64 dark.
void Native::restackAlerts() {
    // Only the oldest alert dims the app; the newer ones sit on top of it.
    for (std::size_t i = 0; i < alerts_.size(); ++i) {
        Node* dimmer = alerts_[i].view->child(0);
        // A dimmer with alpha 0 still blocks touches, so the alerts beneath the newest one cannot
        // be pressed.
        static_cast<Rectangle*>(dimmer)->setFill(Color::rgb(0, 0, 0, i == 0 ? 0.4 : 0.0));
    }
}

std::optional<AlertInfo> Native::topAlert() const {
    if (alerts_.empty()) return std::nullopt;
    return alerts_.back().info;
}

std::vector<AlertInfo> Native::alerts() const {
    std::vector<AlertInfo> out;
    for (const auto& a : alerts_) out.push_back(a.info);
    return out;
}

// Acts on the newest alert alone. If two buttons share a label, the first one is pressed.
bool Native::pressAlertButton(const std::string& label) {
    if (alerts_.empty()) return false;
    const auto& buttons = alerts_.back().info.buttons;
    auto found = std::find(buttons.begin(), buttons.end(), label);
    if (found == buttons.end()) return false;
    return closeAlert(alerts_.back().info.id, static_cast<int>(found - buttons.begin()) + 1);
}

// The index counts from 1, as in the number given to the listener; anything outside the button
// range leaves the alert open.
bool Native::pressAlertButton(int index) {
    if (alerts_.empty()) return false;
    if (index < 1 || index > static_cast<int>(alerts_.back().info.buttons.size())) return false;
    return closeAlert(alerts_.back().info.id, index);
}

// An id of 0 picks the newest alert. The listener receives 0, a number that no button has.
bool Native::cancelAlert(int id) {
    if (alerts_.empty()) return false;
    return closeAlert(id == 0 ? alerts_.back().info.id : id, 0);
}

// Taps, button presses by code and cancelling all end here. An id that is no longer listed returns
// false, so a listener runs at most once for its alert.
bool Native::closeAlert(int id, int button) {
    auto found =
        std::find_if(alerts_.begin(), alerts_.end(), [id](const Alert& a) { return a.info.id == id; });
    if (found == alerts_.end()) return false;
    // The entry is moved out before erasing so that its listener outlives the slot and runs
    // against a list that no longer holds this alert.
    Alert alert = std::move(*found);
    alerts_.erase(found);
    if (alert.view && !alert.view->removed()) alert.view->removeSelf();
    restackAlerts();
    // The listener may show the next alert, change scenes or close other alerts.
    if (alert.listener && alert.guard.alive()) alert.listener(button);
    return true;
}

// ---- text fields ----

void Native::checkFocusAlive() {
    if (focus_ && !focusGuard_.alive()) {
        focus_ = nullptr;
        focusGuard_ = {};
        hideKeyboard();
        notifyFocusChanged();
    }
}

int Native::addFocusListener(std::function<void()> listener, Guard guard) {
    const int id = nextFocusListener_++;
    focusListeners_.emplace(id, FocusListener{std::move(listener), std::move(guard)});
    return id;
}

void Native::removeFocusListener(int id) { focusListeners_.erase(id); }

void Native::notifyFocusChanged() {
    // A listener may add or remove listeners (a page that goes away).
    std::vector<int> ids;
    // The ids are copied and each is looked up again, so a listener removed during the round is
    // skipped and one added during it waits for the next.
    for (const auto& [id, listener] : focusListeners_) ids.push_back(id);
    for (int id : ids) {
        auto found = focusListeners_.find(id);
        if (found == focusListeners_.end()) continue;
        if (!found->second.guard.alive()) {
            // Entries whose guard has ended are dropped here, at the next focus change.
            focusListeners_.erase(found);
            continue;
        }
        // The function is copied because a listener that removes itself would otherwise destroy
        // the function while it runs.
        auto fn = found->second.fn;
        if (fn) fn();
    }
}

bool Native::dismissKeyboard() {
    checkFocusAlive();
    if (!keyboardVisible() && !focus_) return false;
    setKeyboardFocus(nullptr);
    // Needed when the keyboard is up without a focused field: setKeyboardFocus(nullptr) then finds
    // nothing to change and returns early.
    hideKeyboard();
    return true;
}

TextField* Native::keyboardFocus() const { return focus_ && focusGuard_.alive() ? focus_ : nullptr; }

bool Native::keyboardVisible() const { return keyboardShown_.has_value(); }

void Native::fieldTapped(TextField& field) { setKeyboardFocus(&field); }

void Native::emitEdit(TextField& field, EditEvent event) {
    const Guard alive = field.guard();
    if (!alive.alive()) return;
    event.target = &field;
    auto listener = field.listener();  // the listener may replace itself or remove the field
    if (listener) listener(event);
}

// Moves the focus in a fixed order: stored state, focus looks and keyboard, Ended for the old
// field, Began for the new one, then the focus listeners. If the Ended listener for A sends the
// focus to C while it was moving to B, B's Began is left out.
void Native::setKeyboardFocus(TextField* field) {
    checkFocusAlive();
    // A field already taken off the stage counts as no field, so the present focus is given up.
    if (field && field->removed()) field = nullptr;
    TextField* old = focus_;
    if (field == old) {
        // Focusing the same field again sends no events, but it brings the keyboard back or
        // switches it to the field's present type.
        if (field) showKeyboard(field->keyboard());
        return;
    }
    focus_ = field;
    focusGuard_ = field ? field->guard() : Guard{};
    if (old) old->setFocusedState(false);
    if (field) {
        field->setFocusedState(true);
        showKeyboard(field->keyboard());
    } else {
        hideKeyboard();
    }
    if (old) emitEdit(*old, {EditPhase::Ended, old, old->text(), {}, {}});
    // The ended listener may already have moved the focus on.
    if (field && focus_ == field && focusGuard_.alive())
        emitEdit(*field, {EditPhase::Began, field, field->text(), {}, {}});
    notifyFocusChanged();
}

// Appends to the focused field after dropping bytes it does not accept. A Number field turns
// "12a3" into "123", and multi-byte characters vanish there since none of their bytes is a digit.
// If nothing is left, the text is untouched, no event is sent and the result is false.
bool Native::typeText(const std::string& utf8) {
    TextField* field = keyboardFocus();
    if (!field || !field->editable()) return false;
    std::string typed;
    for (char c : utf8) {
        if (field->keyboard() == KeyboardType::Number && (c < '0' || c > '9')) continue;
        if (!field->multiline() && (c == '\n' || c == '\r')) continue;
        typed.push_back(c);
    }
    if (typed.empty()) return false;
    // The old text is kept because the Editing event reports the text before and after the change
    // along with the added part.
    const std::string old = field->text();
    field->setText(old + typed);
    // Typing happens at the end of the text: a long text box shows it.
    if (field->multiline()) field->setScrollOffset(field->maxScrollOffset());
    emitEdit(*field, {EditPhase::Editing, field, field->text(), old, typed});
    return true;
}

// Deletes from the end of the text, as typing adds there. The event's typed part is empty, which
// tells a deletion from an insertion.
bool Native::deleteBackward() {
    TextField* field = keyboardFocus();
    if (!field || !field->editable() || field->text().empty()) return false;
    const std::string old = field->text();
    std::string text = old;
    popLastCodePoint(text);
    field->setText(text);
    emitEdit(*field, {EditPhase::Editing, field, field->text(), old, {}});
    return true;
}

// In a multiline field the return key is an ordinary edit that adds a line break. In a single-line
// field it sends Submitted, even if the field is not editable, and then gives up the focus.
bool Native::submit() {
    TextField* field = keyboardFocus();
    if (!field) return false;
    if (field->multiline()) {
        if (!field->editable()) return false;
        const std::string old = field->text();
        field->setText(old + "\n");
        field->setScrollOffset(field->maxScrollOffset());
        emitEdit(*field, {EditPhase::Editing, field, field->text(), old, "\n"});
        return true;
    }
    // The guard is taken before the event because the listener may remove the field.
    const Guard alive = field->guard();
    emitEdit(*field, {EditPhase::Submitted, field, field->text(), {}, {}});
    // A listener that moved the focus to the next field keeps the keyboard up.
    if (alive.alive() && keyboardFocus() == field) setKeyboardFocus(nullptr);
    return true;
}

// ---- the keyboard area ----

void Native::showKeyboard(KeyboardType type) {
    // With no keyboard up the optional is empty and equals no type, so this returns early just for
    // the same layout.
    if (keyboardShown_ == type) return;
    buildKeyboard(type);
    keyboardShown_ = type;
}

// Takes down the keys only; focus_ is left for the caller to handle.
void Native::hideKeyboard() {
    if (!keyboardShown_) return;
    keyboardLayer_->clear();
    keyboardShown_.reset();
}

void Native::buildKeyboard(KeyboardType type) {
    keyboardLayer_->clear();
    const double cw = stage_.canvasWidth();
    const double top = stage_.canvasHeight() - kKeyboardHeight;
    auto* panel = addBox(*keyboardLayer_, 0, top, cw, kKeyboardHeight, kKeyboardColor);
    panel->setName("keyboardPanel");
    // The panel catches touches that land in the gaps between keys, which would otherwise reach
    // the app below.
    makeBlocking(*panel);

    const std::vector<std::vector<std::string>> rows =
        type == KeyboardType::Number
            ? std::vector<std::vector<std::string>>{{"1", "2", "3"},
                                                    {"4", "5", "6"},
                                                    {"7", "8", "9"},
                                                    {"\u232B", "0", "\u21B5"}}
            : std::vector<std::vector<std::string>>{{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
                                                    {"a", "s", "d", "f", "g", "h", "j", "k", "l"},
                                                    {"z", "x", "c", "v", "b", "n", "m", "\u232B"},
                                                    {"space", "\u21B5"}};
    // Four rows have five gaps around them; a keyboard 216 high would give rows of (216 - 30) / 4
    // = 46.5.
    const double gap = 6, rowHeight = (kKeyboardHeight - gap * 5) / 4;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& keys = rows[r];
        const double y = top + gap + static_cast<double>(r) * (rowHeight + gap);
        // The last text row: a wide space bar and a return key.
        const bool spaceRow = keys.size() == 2 && keys[0] == "space";
        std::vector<double> widths;
        // One key's width, taken from the fullest row plus a gap at each side. On a canvas 320
        // wide, letters get (320 - 66) / 10 = 25.4 and digits (320 - 24) / 3, about 98.7.
        const double unit =
            (cw - gap * (type == KeyboardType::Number ? 4 : 11)) / (type == KeyboardType::Number ? 3 : 10);
        for (const auto& k : keys) widths.push_back(spaceRow ? (k == "space" ? unit * 7 : unit * 2.5) : unit);
        double total = gap * static_cast<double>(keys.size() - 1);
        for (double w : widths) total += w;
        // Shorter rows are centred: nine letters of 25.4 with eight gaps take 276.6 of 320, so
        // that row starts at 21.7.
        double x = (cw - total) / 2;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // The listener outlives the local rows, so it needs its own copy of the key.
            const std::string key = keys[i];
            auto* cap = keyboardLayer_->add<RoundedRect>(widths[i], rowHeight, 5);
            cap->setAnchor(0, 0);
            cap->setPosition(x, y);
            cap->setFill(colors::white);
            cap->setName("key:" + key);
            cap->addTapListener([this, key](const TapEvent&) {
                pressKey(key);
                return true;
            });
            auto* label = keyboardLayer_->add<Text>(key == "space" ? "" : key, fontRegular_, 18);
            label->setAlign(TextAlign::Center);
            label->setPosition(x + widths[i] / 2, y + rowHeight / 2);
            x += widths[i] + gap;
        }
    }
}

// Keys are known by the text in rows: U+232B deletes and U+21B5 submits. A new special key needs
// an entry both there and here.
void Native::pressKey(const std::string& key) {
    if (key == "\u232B")
        deleteBackward();
    else if (key == "\u21B5")
        submit();
    else if (key == "space")
        typeText(" ");
    else
        typeText(key);
}

// ---- activity indicator ----

void Native::setActivityIndicator(bool visible) {
    // Calls do not nest: one hide undoes any number of shows.
    if (visible == activityIndicatorVisible()) return;
    if (!visible) {
        loop_.cancel(spinTimer_);
        spinTimer_ = {};
        // The pointer is cleared along with the timer because clearing the layer takes the spinner
        // node away.
        spinner_ = nullptr;
        activityLayer_->clear();
        return;
    }
    const double cw = stage_.canvasWidth(), ch = stage_.canvasHeight();
    auto* blocker = addBox(*activityLayer_, 0, 0, cw, ch, Color::none());
    makeBlocking(*blocker);
    auto* box = activityLayer_->add<RoundedRect>(80, 80, 10);
    box->setPosition(cw / 2, ch / 2);
    box->setFill(Color::rgb(0, 0, 0, 0.6));
    spinner_ = activityLayer_->add<Custom>(40, 40, [](cairo_t* cr, double w, double h) {
        const double cx = w / 2, cy = h / 2, outer = std::min(w, h) / 2, inner = outer * 0.5;
        cairo_set_line_width(cr, outer * 0.18);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            // The twelve spokes fade from alpha 0.25 at i = 0 to 1 at i = 11, which makes the
            // direction of the turn visible.
            cairo_set_source_rgba(cr, 1, 1, 1, 0.25 + 0.75 * i / 11.0);
            cairo_move_to(cr, cx + inner * std::cos(a), cy + inner * std::sin(a));
            cairo_line_to(cr, cx + outer * std::cos(a), cy + outer * std::sin(a));
            cairo_stroke(cr);
        }
    });
    spinner_->setName("spinner");
    spinner_->setPosition(cw / 2, ch / 2);
    // Each step turns the spinner by one spoke, so a full turn takes 12 * 83 = 996 ms. The guard
    // ties the timer to the spinner node.
    spinTimer_ = loop_.every(
        83, 0, [this](int) { spin(); }, spinner_->guard());
}

void Native::spin() {
    // The remainder keeps the angle below 360: 330 + 30 becomes 0.
    if (spinner_) spinner_->setRotation(std::fmod(spinner_->rotation() + 30, 360));
}

// The layer's children are the only record of the state, so nothing else may be added to that
// layer.
bool Native::activityIndicatorVisible() const { return activityLayer_->numChildren() > 0; }

// ---- status bar ----

void Native::setStatusBar(StatusBarMode mode) {
    if (mode == statusBar_) return;
    statusBar_ = mode;
    rebuildStatusBar();
}

void Native::setStatusBarBackdrop(std::optional<Color> color) {
    statusBarBackdrop_ = color;
    rebuildStatusBar();
}

// Hidden draws nothing, Visible puts a white strip behind the clock and battery, and the remaining
// case draws a strip only if a backdrop colour is set. That colour is kept while another mode
// ignores it.
void Native::rebuildStatusBar() {
    statusLayer_->clear();
    if (statusBar_ == StatusBarMode::Hidden) return;
    const double cw = stage_.canvasWidth();
    if (statusBar_ == StatusBarMode::Visible)
        addBox(*statusLayer_, 0, 0, cw, kStatusBarHeight, colors::white);
    else if (statusBarBackdrop_)
        addBox(*statusLayer_, 0, 0, cw, kStatusBarHeight, *statusBarBackdrop_);
    // A fixed clock keeps screenshots reproducible.
    auto* clock = statusLayer_->add<Text>("9:41", fontBold_, 13);
    clock->setColor(colors::black);
    clock->setPosition(cw / 2, kStatusBarHeight / 2);
    auto* battery = statusLayer_->add<RoundedRect>(22, 10, 2);
    // Anchored at its right edge, so the battery ends 6 from the side at any canvas width.
    battery->setAnchor(1, 0.5);
    battery->setPosition(cw - 6, kStatusBarHeight / 2);
    battery->setFill(colors::black);
}

}  // namespace eng
