// The QR and barcode scanner: opened with options and a listener that hears either the
// scanned text or an error (cancelling included). The desktop and automation scanner keeps
// the open request until the shell or a script answers it with a text, an image file to
// decode, or a cancel.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/lifetime.h"
#include "engine/picture_decode.h"

namespace eng {

struct ScanOptions {
    std::string title;
    // "qr", "ean8", "ean13", "code39", "code128", ...; empty: every kind.
    std::vector<std::string> symbologies;
    std::vector<std::string> overlays;  // resource pictures shown while searching / found
};

struct ScanError {
    std::string code;  // "cancelled", "notfound", "unreadable", ...
    std::string message;
};

// The error a listener gets when the member closes the scanner.
inline const char* const kScanCancelled = "cancelled";
inline const char* const kScanCancelledMessage = "ยกเลิกโดยผู้ใช้";

struct ScanResult {
    std::optional<std::string> text;  // set when a code was read
    ScanError error;                  // otherwise
    // The symbology the code was read in, by the names of ScanOptions ("ean13", "qr", ...);
    // empty when the scanner did not say.
    std::string format;

    bool ok() const { return text.has_value(); }
    bool cancelled() const { return !text && error.code == kScanCancelled; }
};

using ScanListener = std::function<void(const ScanResult&)>;

class Scanner {
public:
    virtual ~Scanner() = default;
    // Opens the scanner. One already open is cancelled first (its listener hears so).
    virtual void open(ScanOptions options, ScanListener listener, Guard guard = {}) = 0;
};

// A code read from a picture: its text and its symbology's name.
struct ScannedCode {
    std::string text;
    std::string format;
};

// The name ScanOptions gives the symbology a decoder reported ("qr", "ean13", "upca", ...).
std::string symbologyName(int zxingFormat);

// Reads the first code of the given kinds in a PNG or JPEG file; a picture over the
// limits is refused unread ("unreadable", the message naming the limit).
std::variant<ScannedCode, ScanError> decodeBarcodeFile(const std::filesystem::path& file,
                                                       const std::vector<std::string>& symbologies,
                                                       const PictureLimits& limits = kDefaultPictureLimits);

class DesktopScanner final : public Scanner {
public:
    void open(ScanOptions options, ScanListener listener, Guard guard = {}) override;

    // True while a request waits for an answer (and its owner is still there).
    bool isOpen() const;
    // The options of the open request (nullptr when closed): the shell's panel shows them.
    const ScanOptions* options() const;

    // Each answers the open request and closes it; false when nothing was open.
    bool answer(std::string text, std::string format = {});
    bool cancel();
    bool fail(ScanError error);
    // Decodes the picture with the request's symbologies: its text, or an error when no
    // code is found or the file cannot be read.
    bool answerImage(const std::filesystem::path& file);

    // The bound on pictures handed to answerImage; read at each decode, it must outlive
    // the scanner (null: the default bound).
    void setPictureLimits(const PictureLimits* limits) { limits_ = limits; }

    // Called whenever a request opens or closes (the shell shows or hides its panel).
    void setChangeListener(std::function<void()> listener) { onChange_ = std::move(listener); }

private:
    struct Pending {
        ScanOptions options;
        ScanListener listener;
        Guard guard;
    };
    bool finish(const ScanResult& result);

    std::optional<Pending> pending_;
    std::function<void()> onChange_;
    const PictureLimits* limits_ = nullptr;
};

}  // namespace eng
