// class.memory_card_detail, the page "memory_card_detail": one card over the whole screen,
// turned a quarter anticlockwise so that the member holds the phone sideways at a counter,
// with its names and its number in bars a cashier's scanner reads.
#include <vector>

#include "class/myapp.h"
#include "class/pages/memory_card_frame.h"
#include "class/pages/memory_card_rules.h"
#include "class/pages/pages.h"
#include "lib/code_bars.h"
#include "lib/jvar.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"
#include "lib/kit/text.h"
#include "member_app.h"

namespace velora::pages {

namespace {

using namespace cards;

// The turned card is laid out in its own units: `kLong` from the card's left edge (the
// bottom of the screen) to its right edge (the top), `kAcross` from its top edge (the left
// of the screen) to its bottom edge (the right).
constexpr double kLong = conH;
constexpr double kAcross = conW;
constexpr double kBandAcross = 100;
constexpr double kBandTop = kAcross - 5 - kBandAcross;
constexpr double kBarsLong = 250;
constexpr double kBarsAcross = 50;
constexpr double kBarsOuter = kAcross - 25;
constexpr double kPlainSize = 24;
// Between a text's end and the number's painted box (its quiet zone is inside that box).
constexpr double kCodeGap = 10;

bool isReturnTarget(const std::optional<std::string>& page) {
    return page == "memory_card" || page == "memory_card_add" || page == "memory_card_edit_edit";
}

class MemoryCardDetailPage final : public Page {
public:
    using Page::Page;

    bool coversNavigationBar() const override { return true; }

    std::unique_ptr<eng::Group> create(double x, double top) override {
        app().setStatusBarHidden(true);
        fullBrightness_ = app().codeBrightness().hold();  // the shop's scanner reads the number
        auto group = kit::newPageGroup(context(), x);
        auto* fill = kit::addPageBackground(*group, 0, kit::kCardViewGround);
        fill->setName("cardViewBackground");

        // (u, v) of the card lands on the screen at (v, conH - u).
        auto* card = group->add<eng::Group>();
        card->setName("turnedCard");
        card->setPosition(0, conH);
        card->setRotation(-90);

        auto* picture =
            card->add<eng::Image>(cardPicture(jvar.memory_card_pic), eng::BaseDir::Resource, kLong, kAcross);
        picture->setName("cardPicture");
        picture->setAnchor(0, 0);
        picture->setPosition(0, 0);

        auto* band = card->add<eng::Rectangle>(kLong - 20, kBandAcross);
        band->setName("cardBand");
        band->setAnchor(0, 0);
        band->setPosition(10, kBandTop);
        band->setFill(eng::colors::white);

        // The bars run from the page top towards the foot; the texts from the foot up to
        // where the number is painted on this device's pixels, or, a line clear of it across,
        // up to the band's end; each cut with "…" where it reaches that.
        const double barsStart = kLong - top - kBarsLong;
        const std::string number = jvar.memory_card_number.value_or("");
        const struct {
            std::string text;
            double size, v;
            const char* name;
        } lines[] = {
            {"ชื่อบัตร : " + jvar.memory_card_card_name.value_or(""), 30, kBandTop + 22, "cardNameLine"},
            {"ชื่อ : " + jvar.memory_card_name.value_or(""), 25, kBandTop + 52, "holderLine"},
            {"หมายเลขบัตร : " + number, 20, kBandTop + 80, "numberLine"},
        };
        std::vector<eng::Text*> texts;
        for (const auto& line : lines) {
            auto* text = kit::addLabel(*card, line.text, 20, line.v, line.size, eng::colors::black, true);
            text->setName(line.name);
            texts.push_back(text);
        }

        // The number in bars the shop's scanner reads, or, what bars cannot carry (a Thai
        // letter, an emoji, a number too long for bars that read), the number itself over
        // the bars' part of the band, for the cashier to type.
        // A card scanned in another symbology is drawn in it, with its digits under the
        // code; a QR code takes the band's whole depth.
        const std::string format = jvar.memory_card_format.value_or("");
        const bool square = format == "qr";
        const double across = square                    ? kBandAcross - 10
                              : codes::isCode39(format) ? kBarsAcross
                                                        : kBarsAcross + 20;
        const double codeMiddle = square ? kBandTop + kBandAcross / 2 : kBarsOuter - across / 2;
        auto code =
            codes::addCardNumber(*card, format, number, barsStart + kBarsLong / 2, codeMiddle, kBarsLong,
                                 across, kPlainSize, 16, codes::deviceGrid(*card, app().stage()));
        if (code.code) code.code->setName("cardNumberBars");
        if (code.plain) {
            code.plain->setName("cardNumberText");
            code.plain->setY(kBandTop + kBandAcross / 2);
            code.painted = codes::boxInParent(*code.plain);
        }

        for (auto* text : texts) {
            const double room = codes::lineEndBeside(code, *text, kLong - 10 - 10, kCodeGap) - 20;
            // The card's number is read whole: set smaller before it is cut.
            if (text == texts.back())
                kit::fitWithin(*text, room, text->fontSize(), kit::kSmallestFigureSize);
            else
                text->fitLines(room, 1);
        }

        auto* back = group->add<eng::Image>("assets/back.png", eng::BaseDir::Resource, 40, 40);
        back->setName("cardViewBack");
        back->setAnchor(0, 1);
        back->setPosition(10, conH - 10);
        back->addTouchListener([this, guard = guard()](const eng::TouchEvent& e) {
            if (e.phase == eng::TouchPhase::Began && guard.alive() && isReturnTarget(jvar.arr_go_option))
                arranger().gotoPage(*jvar.arr_go_option);
            return true;
        });
        return group;
    }

private:
    CodeBrightness::Hold fullBrightness_;
};

}  // namespace

std::unique_ptr<Page> newMemoryCardDetail(PageContext& context) {
    return std::make_unique<MemoryCardDetailPage>(context);
}

}  // namespace velora::pages
