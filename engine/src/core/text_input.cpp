/*
 * Turns taps, typed text and key labels into edits of the focused text field, and keeps the
 * keyboard in step with the focus. A tap reaches setFocus, which swaps the field, reports Ended
 * and Began, and then tells the focus listeners. Typing and deleting act on focus(), change the
 * field first and report the edit afterwards through emitEdit. Listeners may remove fields or move
 * the focus while they run, so the focus pointer is paired with a guard.
 */
#include "engine/text_input.h"

#include "engine/keyboard_view.h"
#include "engine/stage.h"

namespace eng {

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx, so bytes are popped until one of another form,
// the lead byte, has gone. For "a€", AC and 82 go, then E2 ends the loop and "a" is left.
void popLastCodePoint(std::string& text) {
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80) break;
    }
}
}  // namespace

TextInput::TextInput(Stage& stage, KeyboardView& keyboard) : stage_(stage), keyboard_(keyboard) {
    stage_.setFieldTapHandler([this](TextField& field) { setFocus(&field); });
    removalHook_ = stage_.addRemovalHook([this] { checkFocusAlive(); });
}

TextInput::~TextInput() {
    stage_.setFieldTapHandler({});
    stage_.removeRemovalHook(removalHook_);
}

void TextInput::checkFocusAlive() {
    if (focus_ && !focusGuard_.alive()) {
        // The field is gone, so it gets no setFocusedState call and no Ended event.
        focus_ = nullptr;
        focusGuard_ = {};
        keyboard_.hide();
        notifyFocusChanged();
    }
}

int TextInput::addFocusListener(std::function<void()> listener, Guard guard) {
    const int id = nextFocusListener_++;
    focusListeners_.emplace(id, FocusListener{std::move(listener), std::move(guard)});
    return id;
}

void TextInput::removeFocusListener(int id) { focusListeners_.erase(id); }

void TextInput::notifyFocusChanged() {
    // A listener may add or remove listeners (a page that goes away).
    std::vector<int> ids;
    for (const auto& [id, listener] : focusListeners_) ids.push_back(id);
    for (int id : ids) {
        auto found = focusListeners_.find(id);
        if (found == focusListeners_.end()) continue;
        if (!found->second.guard.alive()) {
            focusListeners_.erase(found);
            continue;
        }
        // Called through a copy, since the listener may remove itself and so destroy the stored
        // function while it runs.
        auto fn = found->second.fn;
        if (fn) fn();
    }
}

bool TextInput::dismiss() {
    checkFocusAlive();
    if (!keyboard_.visible() && !focus_) return false;
    setFocus(nullptr);
    // setFocus returns early when nothing was focused, so a keyboard still showing is hidden here.
    keyboard_.hide();
    return true;
}

TextField* TextInput::focus() const { return focus_ && focusGuard_.alive() ? focus_ : nullptr; }

void TextInput::emitEdit(TextField& field, EditEvent event) {
    const Guard alive = field.guard();
    if (!alive.alive()) return;
    event.target = &field;
    auto listener = field.listener();  // the listener may replace itself or remove the field
    if (listener) listener(event);
}

void TextInput::setFocus(TextField* field) {
    checkFocusAlive();
    if (field && field->removed()) field = nullptr;
    TextField* old = focus_;
    if (field == old) {
        if (field) keyboard_.show(field->keyboard());
        return;
    }
    // The new focus is stored before the callbacks, so a listener that calls focus() or setFocus
    // works from the current state.
    focus_ = field;
    focusGuard_ = field ? field->guard() : Guard{};
    if (old) old->setFocusedState(false);
    if (field) {
        field->setFocusedState(true);
        keyboard_.show(field->keyboard());
    } else {
        keyboard_.hide();
    }
    if (old) emitEdit(*old, {EditPhase::Ended, old, old->text(), {}, {}});
    // The ended listener may already have moved the focus on.
    if (field && focus_ == field && focusGuard_.alive())
        emitEdit(*field, {EditPhase::Began, field, field->text(), {}, {}});
    notifyFocusChanged();
}

bool TextInput::typeText(const std::string& utf8) {
    TextField* field = focus();
    if (!field || !field->editable()) return false;
    std::string typed;
    // Filtering by byte suits UTF-8: the bytes of a multi-byte character are 0x80 or higher, so
    // they match neither digits nor line breaks. In a Number field "1a2" becomes "12".
    for (char c : utf8) {
        if (field->keyboard() == KeyboardType::Number && (c < '0' || c > '9')) continue;
        if (!field->multiline() && (c == '\n' || c == '\r')) continue;
        typed.push_back(c);
    }
    if (typed.empty()) return false;
    const std::string old = field->text();
    field->setText(old + typed);
    // Typing happens at the end of the text: a long text box shows it.
    if (field->multiline()) field->setScrollOffset(field->maxScrollOffset());
    emitEdit(*field, {EditPhase::Editing, field, field->text(), old, typed});
    return true;
}

bool TextInput::deleteBackward() {
    TextField* field = focus();
    if (!field || !field->editable() || field->text().empty()) return false;
    const std::string old = field->text();
    std::string text = old;
    popLastCodePoint(text);
    field->setText(text);
    emitEdit(*field, {EditPhase::Editing, field, field->text(), old, {}});
    return true;
}

// In a multi-line field this adds a line break and keeps the focus. A single-line field reports
// Submitted, editable or not, and then gives up the focus.
bool TextInput::submit() {
    TextField* field = focus();
    if (!field) return false;
    if (field->multiline()) {
        if (!field->editable()) return false;
        const std::string old = field->text();
        field->setText(old + "\n");
        field->setScrollOffset(field->maxScrollOffset());
        emitEdit(*field, {EditPhase::Editing, field, field->text(), old, "\n"});
        return true;
    }
    // Taken before the event because the listener may remove the field, which leaves the pointer
    // stale.
    const Guard alive = field->guard();
    emitEdit(*field, {EditPhase::Submitted, field, field->text(), {}, {}});
    // A listener that moved the focus to the next field keeps the keyboard up.
    if (alive.alive() && focus() == field) setFocus(nullptr);
    return true;
}

void TextInput::pressKey(const std::string& key) {
    if (key == "\u232B")
        deleteBackward();
    else if (key == "\u21B5")
        submit();
    else if (key == "space")
        typeText(" ");
    else
        typeText(key);
}

}  // namespace eng
