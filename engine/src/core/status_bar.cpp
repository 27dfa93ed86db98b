/*
 * Draws a status bar in its own overlay group, clearing and refilling that group whenever the mode
 * or backdrop is set.
 */
#include "engine/status_bar.h"

#include "engine/stage.h"
#include "overlay_box.h"

namespace eng {

using overlay::addBox;

StatusBar::StatusBar(Stage& stage) : stage_(stage) {
    layer_ = stage_.overlay().add<Group>();
    layer_->setName("statusBar");
    rebuild();
}

StatusBar::~StatusBar() {
    if (layer_ && !layer_->removed()) layer_->removeSelf();
}

void StatusBar::setMode(StatusBarMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    rebuild();
}

// The colour is kept in all modes but shows only when the mode is neither Visible, which paints
// white, nor Hidden.
void StatusBar::setBackdrop(std::optional<Color> color) {
    backdrop_ = color;
    rebuild();
}

void StatusBar::rebuild() {
    layer_->clear();
    if (mode_ == StatusBarMode::Hidden) return;
    const double cw = stage_.canvasWidth();
    if (mode_ == StatusBarMode::Visible)
        addBox(*layer_, 0, 0, cw, kHeight, colors::white);
    else if (backdrop_)
        addBox(*layer_, 0, 0, cw, kHeight, *backdrop_);
    // A fixed clock keeps screenshots reproducible.
    auto* clock = layer_->add<Text>("9:41", font_, 13);
    clock->setColor(colors::black);
    clock->setPosition(cw / 2, kHeight / 2);
    auto* battery = layer_->add<RoundedRect>(22, 10, 2);
    // Anchored by its right edge: on a canvas 320 wide it spans 292 to 314.
    battery->setAnchor(1, 0.5);
    battery->setPosition(cw - 6, kHeight / 2);
    battery->setFill(colors::black);
}

}  // namespace eng
