#include "keyboard_input.h"

#include "engine/native.h"

namespace shell {

// The native layer edits the focused field and fires its editing events; with no field
// focused the keys go nowhere, as on a phone without its keyboard up.
void keyboardType(eng::Runtime& runtime, const std::string& utf8) {
    if (runtime.native) runtime.native->typeText(utf8);
}

void keyboardBackspace(eng::Runtime& runtime) {
    if (runtime.native) runtime.native->deleteBackward();
}

void keyboardSubmit(eng::Runtime& runtime) {
    if (runtime.native) runtime.native->submit();
}

}  // namespace shell
