#include "class/pages/memory_card_form.h"

#include <algorithm>
#include <ctime>

#include "class/myapp.h"
#include "class/pages/memory_card_frame.h"
#include "engine/native.h"
#include "engine/runtime.h"
#include "lib/code_bars.h"
#include "lib/jvar.h"
#include "lib/kit/bars.h"
#include "lib/kit/button.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"
#include "lib/kit/scanner.h"
#include "member_app.h"

namespace velora::cards {

namespace {

// How the form meets the keyboard: "Preview" and "OK" ride on a strip of the form's red
// right above the keys, and the form lifts only as far as keeps the description box clear
// of that strip, so the date and the card-name field stay below the navigation bar.
constexpr double kButtonHeight = 40;
constexpr double kDockStrip = kButtonHeight + 6;
constexpr double kDescriptionCentre = 205;  // below the page top
constexpr double kDescriptionHeight = 105;

// The placeholder also makes the field's name, as in "field:Name". Without a loaded bold font the
// field keeps its own font and size, and with nothing pending it starts empty.
eng::TextField* addField(eng::Group& form, const std::optional<std::string>& pending,
                         const std::string& placeholder, double cy, double height, bool multiline) {
    auto* field = form.add<eng::TextField>(280, height, multiline);
    field->setName("field:" + placeholder);
    field->setPlaceholder(placeholder);
    if (!myapp.mainFontBold.empty()) field->setFont(myapp.mainFontBold, 18);
    field->setText(pending.value_or(""));
    field->setPosition(conW / 2.0, cy);
    return field;
}

}  // namespace

CardForm::CardForm(PageContext& context, FormTexts texts)
    : Page(context), texts_(std::move(texts)), lift_(runtime(), {.margin = 0, .reserved = kDockStrip}) {}

std::unique_ptr<eng::Group> CardForm::create(double x, double top) {
    app().clearKeyboardFocus();
    auto group = kit::newPageGroup(context(), x);
    form_ = group.get();
    top_ = top;
    lift_.setGroup(*group);
    lift_.catchTouches(*kit::addPageBackground(*group, top, kit::kStoreRed));

    date_ = group->add<eng::Text>(
        jvar.card_add_datetime_text.value_or(dateText(texts_.datePrefix, std::time(nullptr))),
        myapp.mainFontBold, 20);
    date_->setName("cardDate");
    date_->setColor(eng::colors::white);
    date_->setAnchor(0, 0);
    date_->setPosition(conW / 2.0, top + 20);
    date_->setBox(150, 35);

    cardName_ =
        addField(*group, jvar.card_add_card_name_text, texts_.cardNamePlaceholder, top + 80, 35, false);
    name_ = addField(*group, jvar.card_add_name_text, texts_.namePlaceholder, top + 125, 35, false);
    description_ = addField(*group, jvar.card_add_description_text, texts_.descriptionPlaceholder,
                            top + kDescriptionCentre, kDescriptionHeight, true);
    const double dockTop = conH - eng::Native::kKeyboardHeight - kDockStrip;
    // The distance the lift works out below: the description box's foot on the strip.
    const double lift = std::max(0.0, top + kDescriptionCentre + kDescriptionHeight / 2 - dockTop);
    // One distance for the three fields, the one that clears the description box: moving
    // from one to the next keeps the form still.
    for (eng::TextField* field : {cardName_, name_, description_}) lift_.addField(*field, *description_);
    lift_.keepBelow(*date_, top);

    auto* picture =
        group->add<eng::Image>(cardPicture(jvar.memory_card_cards_img), eng::BaseDir::Resource, 150, 80);
    picture->setName("cardPicture");
    picture->setPosition(95, top + 310);
    lift_.catchTouches(*picture);

    coveredWhileDocked_ = {picture};
    coveredWhileDocked_.push_back(kit::addButton(
        *group, texts_.pictureButton, 245, top + 290,
        kit::withLabelColor(kit::filledLook(110, 35, eng::colors::white), eng::colors::black),
        [this] {
            if (!ended()) arranger().gotoPage("memory_card_cards");
        },
        [this] {
            storePending();
            jvar.arr_go_option = texts_.self;
        }));
    coveredWhileDocked_.push_back(
        kit::addButton(*group, texts_.scanButton, 245, top + 335,
                       kit::withLabelColor(kit::filledLook(110, 35, eng::colors::white), eng::colors::black),
                       [this] { scan(); }));

    if (auto number = shownNumber()) showNumber(*number);

    // The row's strip hides what it passes over (the picture and its buttons) on its way
    // up; in the form's own units, which are lifted by `lift` while it is docked.
    actions_ = group->add<eng::Group>();
    actions_->setName("formActions");
    actionsRestY_ = conH - (texts_.backBar ? kit::kBackBarHeight : 0) - 32;
    actionsDockedY_ = dockTop + kDockStrip / 2 + lift;
    actions_->setPosition(0, actionsRestY_);
    auto* strip = actions_->add<eng::Rectangle>(conW, kDockStrip);
    strip->setName("formActionsStrip");
    strip->setFill(kit::kStoreRed);
    strip->setPosition(conW / 2.0, 0);
    lift_.catchTouches(*strip);
    kit::addButton(
        *actions_, "Preview", 90, 0,
        kit::withLabelColor(kit::filledLook(148, kButtonHeight, kit::kLinkBlue), eng::colors::white),
        [this] { preview(); });
    kit::addButton(
        *actions_, "OK", 240, 0,
        kit::withLabelColor(kit::filledLook(110, kButtonHeight, kit::kOkGreen), eng::colors::white), [this] {
            storePending();
            save();
        });
    if (runtime().native)
        runtime().native->addFocusListener(
            [this] {
                // Moving between two fields is two changes: look once both have passed.
                if (dockPending_ || !runtime().loop) return;
                dockPending_ = true;
                runtime().loop->post(
                    [this] {
                        dockPending_ = false;
                        dockActions();
                    },
                    guard());
            },
            guard());

    if (texts_.backBar) addBackBar(*group, context());
    return group;
}

// Compares with this form's own three fields, so focus held by another field does not dock the
// row.
bool CardForm::formHasFocus() const {
    const eng::TextField* focus = runtime().native ? runtime().native->keyboardFocus() : nullptr;
    return focus && (focus == cardName_ || focus == name_ || focus == description_);
}

void CardForm::dockActions() {
    const bool docked = formHasFocus();
    if (docked == actionsDocked_) return;
    actionsDocked_ = docked;
    const double y = docked ? actionsDockedY_ : actionsRestY_;
    // Docked, the row and the keyboard cover the picture and its buttons; the buttons'
    // edges would show on the keyboard's top (and take a touch there), so they are hidden
    // once the row has passed over them and shown again as it leaves.
    auto coverPicture = [this, docked] {
        for (eng::Node* node : coveredWhileDocked_) node->setVisible(!docked);
    };
    if (!docked) coverPicture();
    if (!runtime().transitions) {
        actions_->setY(y);
        if (docked) coverPicture();
        return;
    }
    // In step with the form's own lift, so the row meets the keyboard as the form rises.
    if (actionsSlide_) runtime().transitions->cancel(actionsSlide_);
    auto slide = eng::Tween().y(y).time(lift_.motion().time).delay(lift_.motion().delay).guard(guard());
    if (docked) slide.onComplete(coverPicture);
    actionsSlide_ = runtime().transitions->to(*actions_, std::move(slide));
}

// The counterpart of create(), which fills the label and the fields from these same four values.
void CardForm::storePending() {
    jvar.card_add_datetime_text = date_->text();
    jvar.card_add_card_name_text = cardName_->text();
    jvar.card_add_name_text = name_->text();
    jvar.card_add_description_text = description_->text();
}

// Reads the controls directly, not `jvar`. The values are matched to TypedCard by position, so
// their order matters.
TypedCard CardForm::typed() const {
    return {date_->text(), cardName_->text(), name_->text(), description_->text()};
}

void CardForm::showNumber(const std::string& number) {
    if (numberBars_ && numberBarsGuard_.alive()) numberBars_->removeSelf();
    const auto code = codes::addCode39(*form_, number, 95, top_ + 375, 100, 35, 16);
    numberBars_ = code.node();
    if (!numberBars_) return;
    numberBars_->setName(code.bars ? "numberBars" : "numberText");
    numberBarsGuard_ = numberBars_->guard();
}

void CardForm::saveFailed() { app().alert(kSaveFailedTitle, kSaveFailedMessage, {"OK"}); }

// The card view has its own set of values in `jvar`, apart from the pending card, so they are
// copied here. A missing or empty picture becomes the default template, and preparePreview() sets
// the number before the page changes.
void CardForm::preview() {
    storePending();
    jvar.memory_card_card_name = cardName_->text();
    jvar.memory_card_name = name_->text();
    jvar.memory_card_pic = jvar.memory_card_cards_img && !jvar.memory_card_cards_img->empty()
                               ? *jvar.memory_card_cards_img
                               : std::string(kDefaultTemplate);
    preparePreview();
    jvar.arr_go_option = texts_.self;
    arranger().gotoPage("memory_card_detail");
}

void CardForm::scan() {
    eng::ScanOptions options;
    options.title = "Barcode Scanner";
    options.symbologies = texts_.symbologies;
    options.overlays = {"images/searching.png", "images/found.png"};
    kit::openCodeScanner(
        runtime(),
        [this](const std::string& text, const std::string& format) {
            jvar.qrscanner_format = format;
            onScanned(text);
        },
        [this](const eng::ScanError& error) { onScanError(error); }, guard(), std::move(options));
}

}  // namespace velora::cards
