// The QR-code image service: a PNG QR code of a text at a requested size.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace store {

constexpr int kMinQrSize = 50;
constexpr int kMaxQrSize = 1000;

// Reads "200x200" (or "200"); the larger side wins, clamped to [kMinQrSize, kMaxQrSize].
// A missing or malformed size gives 200.
int qrSizeFromQuery(std::string_view size);

// PNG bytes of a square QR code of the UTF-8 text, with a quiet zone of four modules;
// nothing when the text is too long for a QR code.
std::optional<std::string> qrPng(const std::string& text, int size);

}  // namespace store
