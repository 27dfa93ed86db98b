// The desktop keyboard into the app's focused text field: typed (or pasted) text,
// Backspace and Return, delivered as the editing events a phone keyboard causes.
#pragma once

#include <string>

#include "engine/runtime.h"

namespace shell {

void keyboardType(eng::Runtime& runtime, const std::string& utf8);
void keyboardBackspace(eng::Runtime& runtime);
void keyboardSubmit(eng::Runtime& runtime);

}  // namespace shell
