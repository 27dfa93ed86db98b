#include "keyboard_input.h"

#include "engine/display.h"
#include "engine/stage.h"

namespace shell {

namespace {
eng::TextField* focusedField(eng::Stage& stage) {
    eng::TextField* found = nullptr;
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (v.node->kind() == eng::NodeKind::TextField) {
            auto* field = const_cast<eng::TextField*>(static_cast<const eng::TextField*>(v.node));
            if (field->focused() && field->editable()) found = field;
        }
    });
    return found;
}

void edit(eng::TextField& field, std::string newText, std::string typed) {
    eng::EditEvent event;
    event.phase = eng::EditPhase::Editing;
    event.target = &field;
    event.oldText = field.text();
    event.newText = std::move(typed);
    field.setText(std::move(newText));
    event.text = field.text();
    if (field.listener()) field.listener()(event);
}
}  // namespace

void keyboardType(eng::Runtime& runtime, const std::string& utf8) {
    auto* field = focusedField(*runtime.stage);
    if (!field || utf8.empty()) return;
    std::string typed;
    for (char c : utf8)
        if (field->multiline() || (c != '\n' && c != '\r')) typed.push_back(c);
    if (!typed.empty()) edit(*field, field->text() + typed, typed);
}

void keyboardBackspace(eng::Runtime& runtime) {
    auto* field = focusedField(*runtime.stage);
    if (!field || field->text().empty()) return;
    std::string text = field->text();
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80) break;
    }
    edit(*field, std::move(text), "");
}

void keyboardSubmit(eng::Runtime& runtime) {
    auto* field = focusedField(*runtime.stage);
    if (!field) return;
    if (field->multiline()) {
        edit(*field, field->text() + "\n", "\n");
        return;
    }
    eng::EditEvent event;
    event.phase = eng::EditPhase::Submitted;
    event.target = field;
    event.text = field->text();
    if (field->listener()) field->listener()(event);
}

}  // namespace shell
