// Pictures from the app's resources (or another directory) placed by their centre, one
// of a given size or one over the whole screen.
#pragma once

#include <string>

#include "engine/basedir.h"
#include "engine/display.h"

namespace velora::kit {

eng::Image* addImage(eng::Group& parent, const std::string& file, double cx, double cy, double width,
                     double height, eng::BaseDir dir = eng::BaseDir::Resource);
eng::Image* addFullScreenImage(eng::Group& parent, const std::string& file,
                               eng::BaseDir dir = eng::BaseDir::Resource);

}  // namespace velora::kit
