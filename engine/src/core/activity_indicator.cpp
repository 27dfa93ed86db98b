/*
 * Shows a busy spinner over the whole canvas while a blocker catches touches meant for what lies
 * beneath. The constructor adds one empty group to the stage's overlay; setVisible() fills it with
 * blocker, dark box and turning spinner, or empties it again. Whether it is showing is read from
 * the group's child count, so no separate flag has to be kept in step.
 */
#include "engine/activity_indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/stage.h"
#include "overlay_box.h"

namespace eng {

using overlay::addBox;
using overlay::makeBlocking;

ActivityIndicator::ActivityIndicator(Loop& loop, Stage& stage) : loop_(loop), stage_(stage) {
    layer_ = stage_.overlay().add<Group>();
    layer_->setName("activityIndicator");
}

ActivityIndicator::~ActivityIndicator() {
    loop_.cancel(spinTimer_);
    if (layer_ && !layer_->removed()) layer_->removeSelf();
}

void ActivityIndicator::setVisible(bool on) {
    if (on == visible()) return;
    if (!on) {
        // The timer goes first and spinner_ is nulled because clear() removes the node it points
        // to.
        loop_.cancel(spinTimer_);
        spinTimer_ = {};
        spinner_ = nullptr;
        layer_->clear();
        return;
    }
    const double cw = stage_.canvasWidth(), ch = stage_.canvasHeight();
    auto* blocker = addBox(*layer_, 0, 0, cw, ch, Color::none());
    makeBlocking(*blocker);
    auto* box = layer_->add<RoundedRect>(80, 80, 10);
    box->setPosition(cw / 2, ch / 2);
    box->setFill(Color::rgb(0, 0, 0, 0.6));
    spinner_ = layer_->add<Custom>(40, 40, [](cairo_t* cr, double w, double h) {
        const double cx = w / 2, cy = h / 2, outer = std::min(w, h) / 2, inner = outer * 0.5;
        cairo_set_line_width(cr, outer * 0.18);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            // Opacity climbs from 0.25 at i = 0 to 1.0 at i = 11, which gives the ring a bright
            // head and a fading tail.
            cairo_set_source_rgba(cr, 1, 1, 1, 0.25 + 0.75 * i / 11.0);
            cairo_move_to(cr, cx + inner * std::cos(a), cy + inner * std::sin(a));
            cairo_line_to(cr, cx + outer * std::cos(a), cy + outer * std::sin(a));
            cairo_stroke(cr);
        }
    });
    spinner_->setName("spinner");
    spinner_->setPosition(cw / 2, ch / 2);
    spinTimer_ = loop_.every(
        83, 0, [this](int) { spin(); }, spinner_->guard());
}

void ActivityIndicator::spin() {
    // Thirty degrees is the gap between two spokes, so a step moves the shading on by one spoke;
    // 330 + 30 wraps to 0.
    if (spinner_) spinner_->setRotation(std::fmod(spinner_->rotation() + 30, 360));
}

bool ActivityIndicator::visible() const { return layer_->numChildren() > 0; }

}  // namespace eng
