// Codes the phone makes itself for a text: the QR code of a member id with no image service,
// and a kept card's number in the symbology its plastic card carries. Each is made as a grid
// of modules for the painter (symbol.h) and read back before it is handed out, so a code on
// the screen always reads as exactly its text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/symbol.h"

namespace eng {

// The symbologies the phone writes, by the names the scanner reports ("qr", "ean13", "ean8",
// "upca", "code128", "code39"). An empty name is Code 39, the barcode the app has always
// drawn for a number.
bool writesFormat(std::string_view format);

// The symbol of `text` in `format` with its quiet zone, or nothing when the symbology cannot
// carry the text as it stands (a letter in an EAN, a wrong check digit, a Thai letter in
// Code 39, a text too long for any QR code) or the format is unknown.
std::optional<Symbol> writtenSymbol(std::string_view format, std::string_view text);

// The format name for display next to the code ("EAN-13", "QR", ...); the name itself when
// it is not one the phone writes.
std::string formatLabel(std::string_view format);

}  // namespace eng
