// Keyboard focus and typing: which text field is being edited, its editing events
// (began / editing / ended / submitted), typing, deleting and the return key, and the
// keyboard shown for the focused field.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/display.h"
#include "engine/lifetime.h"

namespace eng {

class KeyboardView;
class Stage;

class TextInput {
public:
    TextInput(Stage& stage, KeyboardView& keyboard);
    ~TextInput();
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    // Gives the keyboard focus to a field (its editing begins and the keyboard shows) or,
    // with null, takes it away (editing ends and the keyboard hides).
    void setFocus(TextField* field);
    TextField* focus() const;
    // Hears every change of the keyboard focus, after the editing events it caused (a
    // focused field that is removed counts too). The id removes the listener again.
    int addFocusListener(std::function<void()> listener, Guard guard = {});
    void removeFocusListener(int id);
    // With the keyboard up it puts it away (editing ends) and answers true; with no
    // keyboard it answers false.
    bool dismiss();
    // Typing into the focused field. A number keyboard only types digits; a single-line
    // field drops line breaks. Each call is one "editing" event. False when no field has
    // the focus or nothing was typed.
    bool typeText(const std::string& utf8);
    bool deleteBackward();
    // The return key: a line break for a text box; for a single-line field "submitted",
    // and then, unless the listener moved the focus on, editing ends and the keyboard goes
    // away, as a phone's return key does.
    bool submit();
    // A key of the on-screen keyboard.
    void pressKey(const std::string& key);

private:
    void emitEdit(TextField& field, EditEvent event);
    void checkFocusAlive();
    void notifyFocusChanged();

    Stage& stage_;
    KeyboardView& keyboard_;
    TextField* focus_ = nullptr;
    Guard focusGuard_;
    struct FocusListener {
        std::function<void()> fn;
        Guard guard;
    };
    std::map<int, FocusListener> focusListeners_;
    int nextFocusListener_ = 1;
    int removalHook_ = 0;
};

}  // namespace eng
