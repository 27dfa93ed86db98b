// The product pictures of the stand-in's online shop: a soft coloured card with a simple
// drawing of the product, drawn once and handed out as PNG bytes.
#pragma once

#include <string>
#include <string_view>

#include "png_canvas.h"

namespace store {

// Pixel size of a product picture (twice the size the shop page shows it at).
inline constexpr int kProductPictureWidth = 272;
inline constexpr int kProductPictureHeight = 204;

// `kind` names the drawing ("bag", "tumbler", "tea", "towel", "headphones", "watch"); any
// other kind gets a plain gift box.
std::string drawProductPicture(std::string_view kind, Rgb colour);

}  // namespace store
