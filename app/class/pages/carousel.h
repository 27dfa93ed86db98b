// A banner carousel of the dashboard: pictures in a clipping frame, shown one at a time
// with a fade, turned by a repeating timer and by touches on the frame.
#pragma once

#include <string>
#include <vector>

#include "class/pages/dashboard_rules.h"
#include "engine/display.h"
#include "engine/lifetime.h"
#include "engine/loop.h"
#include "engine/runtime.h"

namespace velora::dashboard {

inline constexpr eng::Millis kCarouselPeriod = 9000;
inline constexpr eng::Millis kCarouselFade = 200;
// The next picture is decoded on the helper thread this long before its turn; until then
// only the one shown keeps decoded pixels.
inline constexpr eng::Millis kCarouselReadyAhead = 1500;

class Carousel {
public:
    enum class TouchStops { Yes, No };

    // Fills `frame` with one hidden picture per file (each width × height, from the picture
    // cache), shows the first, and with more than one picture starts the timer. Everything
    // it starts ends with `owner` (the page).
    Carousel(eng::Runtime& runtime, eng::Container& frame, const std::vector<AreaPicture>& pictures,
             double width, double height, TouchStops touchStops, eng::Guard owner);

    // Hides every other picture and fades picture i in from opacity 0.
    void show(int index);
    // Stops the automatic change for good.
    void stop();

    int visibleIndex() const { return position_.index(); }
    int count() const { return position_.count(); }
    bool running() const;
    const std::vector<eng::Image*>& pictures() const { return images_; }

private:
    bool onTouch(const eng::TouchEvent& event);
    // Hands the next picture to the helper thread, asking again each frame until it is in.
    void readyNext();

    eng::Runtime& runtime_;
    eng::Loop& loop_;
    std::vector<eng::Image*> images_;
    CarouselPosition position_;
    TouchStops touchStops_;
    eng::TimerId timer_;
    eng::TimerId ahead_;
    eng::Guard owner_;
};

}  // namespace velora::dashboard
