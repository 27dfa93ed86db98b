// `class.aui`: the navigation bar at the top of the page manager's content layer — a light
// grey bar with a centred title, a hairline along its bottom and an optional left button.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/basedir.h"
#include "engine/color.h"
#include "engine/display.h"

namespace velora {

// The left button: an image button (defaultFile set) or a text button (label only),
// 15 units from the left edge.
struct NavButtonOptions {
    std::string defaultFile;
    std::string overFile;
    double width = 0;
    double height = 0;
    eng::BaseDir baseDir = eng::BaseDir::Resource;
    std::string label;
    std::string font;
    double fontSize = 0;
    eng::Color labelColor = eng::colors::black;
    std::function<void()> onEvent;  // when the touch ends on the button
};

struct NavBarOptions {
    std::string title;
    std::optional<double> width;  // default: the content width
    double height = 50;
    bool includeStatusBar = true;
    double left = 0;
    double top = 0;
    double x = 0;
    double y = 0;
    std::string id;
    std::optional<NavButtonOptions> leftButton;
    std::optional<NavButtonOptions> rightButton;  // accepted, not drawn
};

class Aui {
public:
    // Builds the bar into `parent` and returns its group (owned by `parent`). The bar
    // made last is the one setTitle changes.
    eng::Group* newNavigationBar(eng::Group& parent, const NavBarOptions& options = {});

    // Sets the bar's title and writes "Set Title to " and the text to the console.
    void setTitle(const std::string& text);

    eng::Group* bar() const;
    eng::Text* title() const;
    // Where the bar's box ends, in the parent's coordinates: pages start there.
    double bottom() const { return bottom_; }
    // Where the bar's box begins, in the parent's coordinates.
    double top() const { return top_; }

private:
    eng::Group* bar_ = nullptr;
    eng::Guard barGuard_;
    eng::Text* title_ = nullptr;
    double bottom_ = 0;
    double top_ = 0;
};

}  // namespace velora
