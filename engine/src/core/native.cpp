/*
 * Owns the status bar, keyboard, activity indicator, alerts and text input of one stage, sends
 * tapped keys to the input and hands out the dialog fonts.
 */
#include "engine/native.h"

#include "engine/stage.h"

namespace eng {

Native::Native(Loop& loop, Stage& stage)
    : statusBar_(stage),
      keyboard_(stage, [this](const std::string& key) { input_.pressKey(key); }),
      activity_(loop, stage),
      alerts_(stage),
      input_(stage, keyboard_) {}

Native::~Native() = default;

void Native::setDialogFonts(std::string regular, std::string bold) {
    alerts_.setFonts(regular, bold);
    keyboard_.setFont(regular);
    statusBar_.setFont(std::move(bold));
}

}  // namespace eng
