// The member details of the page "account" (view 1) and the name-and-id heading it shares
// with the change of password (view 2).
#include <algorithm>
#include <string>

#include "class/myapp.h"
#include "class/pages/account_views.h"
#include "lib/code_bars.h"
#include "lib/isempty.h"
#include "lib/jvar.h"
#include "lib/kit/palette.h"
#include "lib/kit/text.h"
#include "lib/lib_util.h"
#include "member_app.h"

namespace velora::pages::account {

namespace {

// The lines beside the avatar start here and keep this margin from the right edge.
constexpr double kLinesLeft = 120;
constexpr double kLinesWidth = conW - kLinesLeft - 8;
// A long name or address is set smaller down to this share of its size, and only then cut.
constexpr double kSmallestShare = 0.7;
// The most lines an e-mail address takes; they end above the member code's label.
constexpr int kEmailLines = 3;

constexpr double kBarcodeCentreY = 300;
// The bars with their quiet zones stay this far inside the screen's edges.
constexpr double kBarcodeLength = conW - 30;
constexpr double kBarcodeAcross = 48;
constexpr double kPlainCodeSize = 26;

eng::Text* addLine(eng::Group& page, const std::string& text, double size, double y, bool topAligned,
                   const std::string& name) {
    auto* line = kit::addLabel(page, text, kLinesLeft, y, size, kit::kDetailGrey, true);
    line->setName(name);
    if (topAligned) line->setAnchor(0, 0);
    kit::fitWithin(*line, kLinesWidth, size, size * kSmallestShare);
    return line;
}

// The last line beside the avatar has room below it: "Email : " and an address too long
// for one line go on over the next ones at their full size (an address is read whole, not
// guessed from a smaller or a cut one), the first line where the single line would be.
// The space after the label does not break, so the address starts beside it, and the
// address breaks after its dots and its "@" where it can, so that its lines end on whole
// names rather than anywhere inside one.
std::string withBreaksAfterPunctuation(const std::string& address) {
    static const std::string kZeroWidthSpace = "\u200b";
    std::string out;
    for (char c : address) {
        out.push_back(c);
        if (c == '.' || c == '@') out += kZeroWidthSpace;
    }
    return out;
}

eng::Text* addEmailLine(eng::Group& page, const std::string& email, double size, double centreY) {
    auto* line = kit::addLabel(page, "Email : " + email, kLinesLeft, centreY, size, kit::kDetailGrey, true);
    line->setName("memberEmail");
    if (line->measured().width <= kLinesWidth) {
        line->fitLines(kLinesWidth, 1);
        return line;
    }
    line->setText("Email :\u00a0" + withBreaksAfterPunctuation(email));
    line->setAnchor(0, 0);
    line->setPosition(kLinesLeft, centreY - line->lineHeight() / 2);
    line->fitLines(kLinesWidth, kEmailLines);
    return line;
}

}  // namespace

void addMemberHeading(eng::Group& page, MemberApp& app) {
    auto avatar = createAvatar(app.runtime(), "", myapp.avatar, 60, 120);
    avatar->setName("avatar");
    avatar->setScale(0.7, 0.7);
    page.insert(std::move(avatar));

    const MemberProfile& member = jvar.member;
    if (!isempty(member.Name)) addLine(page, *member.Name, 20, 90, true, "memberName");
    if (!isempty(member.ID)) addLine(page, "ID : " + *member.ID, 16, 110, true, "memberId");
}

void addMemberDetails(eng::Group& page, MemberApp& app) {
    addMemberHeading(page, app);
    const MemberProfile& member = jvar.member;
    if (!isempty(member.Phone)) addLine(page, "Phone : " + *member.Phone, 16, 140, false, "memberPhone");
    if (!isempty(member.Email)) addEmailLine(page, *member.Email, 16, 160);

    if (isempty(member.OldID)) {
        auto* note = kit::addLabel(page, "กรุณาติดต่อประชาสัมพันธ์เพื่อรับบาร์โคด", conW / 2.0, 250, 20,
                                   kit::kDetailGrey, true, eng::TextAlign::Center);
        note->setName("noMemberCode");
        note->setBox(conW - 20, 0);  // wraps rather than leave the screen in a wider face
        return;
    }
    auto* label = kit::addLabel(page, "Member Code", 50, 250, 25, eng::colors::black, true);
    label->setName("memberCodeLabel");
    // Between Code 39's "*" start and stop marks; a code the bars cannot carry, or too long
    // for bars that read, is shown as plain type for the counter to key in.
    const auto code = codes::addCode39(page, *member.OldID, conW / 2.0, kBarcodeCentreY, kBarcodeLength,
                                       kBarcodeAcross, kPlainCodeSize);
    code.node()->setName(code.bars ? "memberCode" : "memberCodeText");
}

}  // namespace velora::pages::account
