// The four views of the page "account": the member details with the member-code barcode,
// the change of password, the member QR code and the referrer QR page. The page builds one
// of them, chosen by `account_menu`, between its background and its foot bar.
#pragma once

#include <array>
#include <memory>

#include "engine/display.h"
#include "engine/keyboard_lift.h"
#include "engine/lifetime.h"
#include "lib/kit/one_request.h"

namespace velora {
class MemberApp;
}

namespace velora::pages::account {

// The dark red bar at the foot of every view.
inline constexpr double kFootHeight = 30;

// The name-and-id block of views 1 and 2: the round member picture at (60, 120) at 70 %,
// and to its right the member's Name and "ID : " line.
void addMemberHeading(eng::Group& page, MemberApp& app);

// View 1: the heading, the "Phone : " and "Email : " lines (each only when the member
// record has it) and the member code as a Code 39 barcode, or the line that asks the
// member to collect one when the record has no OldID.
void addMemberDetails(eng::Group& page, MemberApp& app);

// View 2: the heading, three hidden-input fields and "เปลี่ยนรหัส", which sends
// `change_pwd` with what was typed. The form lifts over the keyboard while a field is
// edited; a change on its way keeps the button from sending another.
class PasswordForm {
public:
    explicit PasswordForm(MemberApp& app);
    // `background` puts the keyboard away when touched; `owner` is the page.
    void build(eng::Group& page, eng::Node& background, eng::Guard owner);

private:
    void send();

    MemberApp& app_;
    eng::KeyboardLift lift_;
    std::array<eng::TextField*, 3> fields_{};
    eng::Guard owner_;
    kit::OneRequest request_;
};

// View 3: the member's QR code from the QR-code image service, stored as "qrcode.png" in
// the temporary directory and faded in at the centre of the screen once it has arrived.
void addMemberQrCode(eng::Group& page, MemberApp& app, eng::Guard owner);

// View 4: the store web server's referrer page for the member in a web view from `top`,
// as high as the screen less 88 units and never over the foot bar.
void addReferrerPage(eng::Group& page, MemberApp& app, double top);

}  // namespace velora::pages::account
