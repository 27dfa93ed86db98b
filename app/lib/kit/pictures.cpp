/*
 * Adds a picture to a group by its centre and size; the full-screen form gives half of conW and
 * conH as the centre and both as the size.
 */
#include "lib/kit/pictures.h"

#include "class/myapp.h"

namespace velora::kit {

eng::Image* addImage(eng::Group& parent, const std::string& file, double cx, double cy, double width,
                     double height, eng::BaseDir dir) {
    auto* image = parent.add<eng::Image>(file, dir, width, height);
    image->setPosition(cx, cy);
    return image;
}

eng::Image* addFullScreenImage(eng::Group& parent, const std::string& file, eng::BaseDir dir) {
    return addImage(parent, file, conW / 2.0, conH / 2.0, conW, conH, dir);
}

}  // namespace velora::kit
