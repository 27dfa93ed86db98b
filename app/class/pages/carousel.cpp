/*
 * Stacks all pictures at the same spot in the frame and turns them by showing one and hiding the
 * rest. The repeating timer and the touches both move `position_` first and pass the resulting
 * index to `show`, which leaves `position_` as it is. A one-shot timer runs ahead of each
 * automatic turn to have the next picture prepared.
 */
#include "class/pages/carousel.h"

#include "class/pages/motion.h"
#include "engine/stage.h"

namespace velora::dashboard {

// `runtime.loop` must be set, since it is dereferenced here. The listeners capture `this` but hang
// on the frame's nodes, so they ask the guard before they touch the carousel.
Carousel::Carousel(eng::Runtime& runtime, eng::Container& frame, const std::vector<AreaPicture>& pictures,
                   double width, double height, TouchStops touchStops, eng::Guard owner)
    : runtime_(runtime),
      loop_(*runtime.loop),
      position_(static_cast<int>(pictures.size())),
      touchStops_(touchStops),
      owner_(owner) {
    for (const auto& p : pictures) {
        auto* image = frame.add<eng::Image>(p.file, eng::BaseDir::Temporary, width, height);
        image->setName(p.file);
        image->setAnchor(0, 0);
        image->setPosition(0, 0);
        image->setVisible(false);
        if (touchStops_ == TouchStops::Yes) {
            image->addTapListener([this, guard = owner_](const eng::TapEvent&) {
                if (guard.alive()) stop();
                return false;  // the frame's touch handling turns the picture
            });
        }
        images_.push_back(image);
    }
    frame.setHitTestable(true);
    frame.addTouchListener([this, guard = owner_, &frame](const eng::TouchEvent& e) {
        if (!guard.alive()) return false;
        if (e.phase == eng::TouchPhase::Began) {
            if (auto* stage = frame.stage()) stage->setFocus(&frame, e.id);
        } else if (e.phase == eng::TouchPhase::Ended) {
            onTouch(e);
        }
        return true;
    });
    if (images_.empty()) return;
    show(0);
    if (images_.size() > 1) {
        timer_ = loop_.every(
            kCarouselPeriod, 0,
            [this](int) {
                show(position_.next());
                // Each turn books the preparation for the one after it, 9000 - 1500 = 7500 ms from
                // now.
                ahead_ = loop_.after(
                    kCarouselPeriod - kCarouselReadyAhead, [this] { readyNext(); }, owner_);
            },
            owner_);
        ahead_ = loop_.after(
            kCarouselPeriod - kCarouselReadyAhead, [this] { readyNext(); }, owner_);
    } else {
        show(0);  // a single picture is shown once more and never turns
    }
}

void Carousel::show(int index) {
    if (index < 0 || index >= static_cast<int>(images_.size())) return;
    for (int i = 0; i < static_cast<int>(images_.size()); ++i)
        if (i != index) {
            // A fade still running on a picture is ended before the picture is hidden.
            motion::stop(runtime_, *images_[i]);
            images_[i]->setVisible(false);
        }
    eng::Image& image = *images_[index];
    image.setPosition(0, 0);
    motion::fadeIn(runtime_, image, kCarouselFade);
}

void Carousel::readyNext() {
    if (!running() || images_.empty()) return;
    // The index wraps: with 3 pictures and index 2 showing, (2 + 1) % 3 gives 0. It is read when
    // the timer fires, so a touch made since the booking counts.
    eng::Image& next = *images_[(position_.index() + 1) % position_.count()];
    const eng::Stage* stage = next.stage();
    if (!stage || !stage->displayHooks().preparePicture || stage->displayHooks().preparePicture(next)) return;
    ahead_ = loop_.after(
        16, [this] { readyNext(); }, owner_);
}

bool Carousel::onTouch(const eng::TouchEvent& e) {
    if (images_.empty()) return true;
    // A touch does not restart the period, so with `TouchStops::No` the next automatic turn can
    // follow soon after it.
    show(position_.turn(turnForTouch(e.xStart, e.x)));
    if (touchStops_ == TouchStops::Yes) stop();
    return true;
}

void Carousel::stop() {
    if (timer_) loop_.cancel(timer_);
    // The pending preparation goes too, as no automatic turn will need it.
    if (ahead_) loop_.cancel(ahead_);
    timer_ = {};
    ahead_ = {};
}

bool Carousel::running() const { return timer_ && loop_.pending(timer_); }

}  // namespace velora::dashboard
