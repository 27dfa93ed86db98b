// Small builders for what the app's scenes draw: pictures from the app's resources placed
// by their centre, texts, and the full-screen backgrounds.
#pragma once

#include <string>

#include "engine/basedir.h"
#include "engine/color.h"
#include "engine/display.h"
#include "lib/kit/palette.h"

namespace velora {

// The app's dark red and the greys of its plain scenes.

eng::Image* addImage(eng::Group& parent, const std::string& file, double cx, double cy, double width,
                     double height, eng::BaseDir dir = eng::BaseDir::Resource);
eng::Image* addFullScreenImage(eng::Group& parent, const std::string& file,
                               eng::BaseDir dir = eng::BaseDir::Resource);
eng::Rectangle* addBackground(eng::Group& parent, eng::Color color);
// A whole screen of the keyboard's grey below the screen's foot: a form lifted over the
// keyboard rests on it, so no black shows under the form while it slides back down.
eng::Rectangle* addGroundBelowFoot(eng::Group& parent);
eng::Text* addText(eng::Group& parent, const std::string& text, const std::string& font, double size,
                   double cx, double cy, eng::Color color);

}  // namespace velora
