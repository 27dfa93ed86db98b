/*
 * Builds a touch keyboard out of display nodes inside one layer of the stage's overlay and passes
 * each tapped key on as a string. The layer lives as long as the object, while its contents come
 * and go: show() has build() fill it for a type and hide() empties it. shown_ remembers the type
 * on display, so repeated calls cost nothing.
 */
#include "engine/keyboard_view.h"

#include <vector>

#include "engine/stage.h"
#include "overlay_box.h"

namespace eng {

using overlay::addBox;
using overlay::makeBlocking;

KeyboardView::KeyboardView(Stage& stage, KeyHandler onKey) : stage_(stage), onKey_(std::move(onKey)) {
    layer_ = stage_.overlay().add<Group>();
    layer_->setName("keyboard");
}

KeyboardView::~KeyboardView() {
    // The overlay may have dropped the layer already, so it is removed only if still attached.
    if (layer_ && !layer_->removed()) layer_->removeSelf();
}

void KeyboardView::show(KeyboardType type) {
    if (shown_ == type) return;
    build(type);
    shown_ = type;
}

void KeyboardView::hide() {
    if (!shown_) return;
    // Only the contents go; the layer stays for the next show(). Resetting shown_ lets the same
    // type be built again.
    layer_->clear();
    shown_.reset();
}

void KeyboardView::build(KeyboardType type) {
    layer_->clear();
    const double cw = stage_.canvasWidth();
    const double top = stage_.canvasHeight() - kHeight;
    auto* panel = addBox(*layer_, 0, top, cw, kHeight, kColor);
    panel->setName("keyboardPanel");
    // Touches that land in the gaps between keys stop at the panel.
    makeBlocking(*panel);

    // Each string is both the caption and the value given to the handler, except that the space
    // bar reports "space" and shows no caption.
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
    // Four rows and five gaps, counting those above and below, fill kHeight exactly.
    const double gap = 6, rowHeight = (kHeight - gap * 5) / 4;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& keys = rows[r];
        const double y = top + gap + static_cast<double>(r) * (rowHeight + gap);
        // The last text row: a wide space bar and a return key.
        const bool spaceRow = keys.size() == 2 && keys[0] == "space";
        std::vector<double> widths;
        // Three number keys need four gaps, ten letters need eleven. On a canvas 320 wide a letter
        // key is (320 - 66) / 10 = 25.4 wide.
        const double unit =
            (cw - gap * (type == KeyboardType::Number ? 4 : 11)) / (type == KeyboardType::Number ? 3 : 10);
        for (const auto& k : keys) widths.push_back(spaceRow ? (k == "space" ? unit * 7 : unit * 2.5) : unit);
        double total = gap * static_cast<double>(keys.size() - 1);
        for (double w : widths) total += w;
        // Shorter rows are centred: nine keys of 25.4 with eight gaps take 276.6, so at width 320
        // the row starts at x = 21.7.
        double x = (cw - total) / 2;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string key = keys[i];
            auto* cap = layer_->add<RoundedRect>(widths[i], rowHeight, 5);
            cap->setAnchor(0, 0);
            cap->setPosition(x, y);
            cap->setFill(colors::white);
            cap->setName("key:" + key);
            // The listener keeps its own copy of the key because rows is gone once build()
            // returns.
            cap->addTapListener([this, key](const TapEvent&) {
                if (onKey_) onKey_(key);
                return true;
            });
            auto* label = layer_->add<Text>(key == "space" ? "" : key, font_, 18);
            label->setAlign(TextAlign::Center);
            label->setPosition(x + widths[i] / 2, y + rowHeight / 2);
            x += widths[i] + gap;
        }
    }
}

}  // namespace eng
