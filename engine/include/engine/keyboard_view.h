// The on-screen keyboard of the native layer: a panel of keys at the bottom of the canvas
// (letters or a number pad) that hands each pressed key to its owner.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/display.h"

namespace eng {

class Stage;

class KeyboardView {
public:
    // A key as pressed: a letter or digit, "space", "\u232B" (delete) or "\u21B5" (return).
    using KeyHandler = std::function<void(const std::string& key)>;

    KeyboardView(Stage& stage, KeyHandler onKey);
    ~KeyboardView();
    KeyboardView(const KeyboardView&) = delete;
    KeyboardView& operator=(const KeyboardView&) = delete;

    void setFont(std::string font) { font_ = std::move(font); }
    // Shows the keys of a type (nothing when they already show); hide takes them away.
    void show(KeyboardType type);
    void hide();
    bool visible() const { return shown_.has_value(); }

    static constexpr double kHeight = 216;
    // The keyboard's ground, for a scene that wants the strip above the keys to match them.
    static constexpr Color kColor = Color::rgb255(209, 212, 217);

private:
    void build(KeyboardType type);

    Stage& stage_;
    KeyHandler onKey_;
    std::string font_ = "sans";
    Group* layer_ = nullptr;
    std::optional<KeyboardType> shown_;
};

}  // namespace eng
