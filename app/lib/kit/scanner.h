// The one scanner call of the screens, and its form for another member's QR code.
#pragma once

#include <functional>
#include <string>

#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/scanner.h"

namespace velora {
class MemberApp;
}

namespace velora::kit {

// Opens the scanner with `options` (none: only a listener). A read code goes to `onText`,
// an error (a cancel included, or no scanner on the device) to `onError`. Nothing runs
// once `guard`'s owner is gone.
void openScanner(eng::Runtime& runtime, std::function<void(const std::string& text)> onText,
                 std::function<void(const eng::ScanError& error)> onError, eng::Guard guard,
                 eng::ScanOptions options = {});

// The same, with the symbology the scanner read the code in ("ean13", "qr", ...; empty when
// it did not say) beside its text.
void openCodeScanner(eng::Runtime& runtime,
                     std::function<void(const std::string& text, const std::string& format)> onCode,
                     std::function<void(const eng::ScanError& error)> onError, eng::Guard guard,
                     eng::ScanOptions options = {});

// Opens the scanner for another member's QR code (a receiver, a recipient): a read text
// that is a member id (lib/server_numbers.h) goes to `onMemberId`; any other text shows the
// alert "ข้อมูลผิดพลาด" / kNotAMemberCode and the page stays; an error goes to `onError`.
inline constexpr const char* kNotAMemberCode = "QR CODE นี้ไม่ใช่รหัสสมาชิก";
void openMemberScanner(MemberApp& app, eng::Runtime& runtime,
                       std::function<void(const std::string& id)> onMemberId,
                       std::function<void(const eng::ScanError& error)> onError, eng::Guard guard);

}  // namespace velora::kit
