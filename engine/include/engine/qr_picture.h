// A QR code picture, as the QR-code image service sends it, read back into its modules, so
// that the painter (symbol.h) puts it on the screen with whole-pixel modules and its
// four-module quiet zone whatever margin, size and scaling the picture came with.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/symbol.h"

namespace eng {

// The light margin a QR code needs on every side, in modules.
inline constexpr int kQrQuietModules = 4;

// The modules of the QR code in a picture file (PNG or JPEG), when it holds an upright QR
// code drawn as sharp squares (what an image service makes) that reads back as exactly
// `text`; nothing otherwise: no file, no picture, one over the picture limit, a blurred,
// cut or turned code, or a code of another text.
std::optional<Symbol> qrSymbolFromPicture(const std::filesystem::path& file, std::string_view text);

}  // namespace eng
