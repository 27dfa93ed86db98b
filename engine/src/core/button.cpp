/*
 * Builds a push button from a style and turns touches into its pressed look and handler calls. The
 * constructor picks pictures, a drawn shape or the bare label, and layout() sizes and centres them
 * on the box. handleTouch() claims a touch when it begins, follows it across the button's edge and
 * calls onRelease only if that same touch ends inside.
 */
#include "engine/button.h"

#include "engine/stage.h"

namespace eng {

Button::Button(ButtonStyle style) : BoxGroup(style.width, style.height), style_(std::move(style)) {
    if (!style_.defaultFile.empty()) {
        picture_ = add<Image>(style_.defaultFile, style_.baseDir);
        if (!style_.overFile.empty()) {
            pictureOver_ = add<Image>(style_.overFile, style_.baseDir);
            pictureOver_->setVisible(false);
        }
    } else if (style_.shape) {
        // The 1 by 1 size is provisional; layout() stretches the shape to the button.
        if (style_.cornerRadius > 0)
            background_ = add<RoundedRect>(1, 1, style_.cornerRadius);
        else
            background_ = add<Rectangle>(1, 1);
        background_->setFill(style_.fill);
        background_->setStroke(style_.stroke, style_.strokeWidth);
    }
    text_ = add<Text>(style_.label, style_.font, style_.fontSize);
    text_->setAlign(TextAlign::Center);
    text_->setColor(style_.labelColor);
    setName(style_.label);
    addTouchListener([this](const TouchEvent& e) { return handleTouch(e); });
    layout();
}

void Button::layout() {
    double w = style_.width, h = style_.height;
    if (w <= 0 || h <= 0) {
        // No size given: the picture's natural size, or the label with some padding.
        if (picture_ && picture_->width() > 0) {
            // Each missing side is filled in by itself: a style of 100 by 0 keeps its width and
            // takes only the picture's height.
            if (w <= 0) w = picture_->width();
            if (h <= 0) h = picture_->height();
        } else {
            if (w <= 0) w = text_->width() + (style_.shape ? 20 : 0);
            if (h <= 0) h = text_->height() + (style_.shape ? 10 : 0);
        }
    }
    // Placing the parts is left to the layout() that setBox() runs once the new box is stored,
    // hence the return.
    if (w != width() || h != height()) {
        beginChange();
        // setBox would call layout again; set through the base quietly.
        BoxGroup::setBox(w, h);
        return;
    }
    const Point o = boxOrigin();
    const double cx = o.x + w / 2, cy = o.y + h / 2;
    if (background_) {
        background_->setSize(w, h);
        background_->setPosition(cx, cy);
    }
    for (Image* pic : {picture_, pictureOver_})
        if (pic) {
            pic->setSize(w, h);
            pic->setPosition(cx, cy);
        }
    text_->setPosition(cx + style_.labelXOffset, cy + style_.labelYOffset);
}

void Button::setLabel(std::string label) {
    style_.label = std::move(label);
    text_->setText(style_.label);
    setName(style_.label);
    layout();
}

void Button::setPressed(bool on) {
    if (on == pressed_) return;
    pressed_ = on;
    text_->setColor(on ? style_.labelColorOver : style_.labelColor);
    if (background_) {
        background_->setFill(on ? style_.fillOver : style_.fill);
        background_->setStroke(on ? style_.strokeOver : style_.stroke, style_.strokeWidth);
    }
    if (pictureOver_) {
        pictureOver_->setVisible(on);
        // No null check is needed, as pictureOver_ is only made after picture_.
        picture_->setVisible(!on);
    }
}

bool Button::handleTouch(const TouchEvent& e) {
    // Returning false leaves the touch to other listeners.
    if (!enabled_) return false;
    const Guard alive = guard();
    // Copies: a handler may replace the handlers or remove the button.
    auto call = [&](const Handler& handler) {
        if (handler && alive.alive()) {
            Handler copy = handler;
            copy(e);
        }
    };
    switch (e.phase) {
        case TouchPhase::Began:
            // Holding the focus for this touch lets the button hear of moves beyond its edge,
            // which the Moved case needs to drop the pressed look.
            if (Stage* s = stage()) s->setFocus(this, e.id);
            touchId_ = e.id;
            setPressed(true);
            call(onPress);
            call(onEvent);
            break;
        case TouchPhase::Moved:
            setPressed(containsCanvasPoint(e.x, e.y));
            call(onEvent);
            break;
        case TouchPhase::Ended: {
            // Worked out before touchId_ is reset and before a handler runs, since either could
            // change the answer.
            const bool inside = touchId_ == e.id && containsCanvasPoint(e.x, e.y);
            touchId_.reset();
            setPressed(false);
            call(onEvent);
            // onEvent comes first; if it ends the button, call() skips onRelease.
            if (inside) call(onRelease);
            break;
        }
        case TouchPhase::Cancelled:
            // A cancelled touch clears the pressed look but does not count as a release, wherever
            // the finger was.
            touchId_.reset();
            setPressed(false);
            call(onEvent);
            break;
    }
    return true;
}

}  // namespace eng
