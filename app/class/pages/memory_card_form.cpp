#include "class/pages/memory_card_form.h"

#include <ctime>

#include "class/myapp.h"
#include "class/pages/memory_card_frame.h"
#include "class/pages/page_frame.h"
#include "class/pages/stamp_frame.h"
#include "lib/jvar.h"
#include "member_app.h"

namespace velora::cards {

namespace {

// How far the form slides up while a field is edited.
constexpr double kLift = 150;
constexpr eng::Color kFormRed = eng::Color::rgb255(158, 29, 34);
constexpr eng::Color kPreviewBlue = eng::Color::rgb255(30, 110, 200);
constexpr eng::Color kOkGreen = eng::Color::rgb255(40, 150, 70);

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
    : Page(context), texts_(std::move(texts)), lift_(runtime(), {.distance = kLift}) {}

std::unique_ptr<eng::Group> CardForm::create(double x, double top) {
    app().clearKeyboardFocus();
    auto group = pages::newPageGroup(x);
    form_ = group.get();
    top_ = top;
    lift_.setGroup(*group);
    lift_.catchTouches(*pages::addPageBackground(*group, top, kFormRed));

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
    description_ =
        addField(*group, jvar.card_add_description_text, texts_.descriptionPlaceholder, top + 205, 105, true);
    // Only the description box sits low enough to need the lift; the two fields above it
    // stay clear of the keyboard, and lifting them would push them under the status bar.
    lift_.addField(*description_);

    auto* picture =
        group->add<eng::Image>(cardPicture(jvar.memory_card_cards_img), eng::BaseDir::Resource, 150, 80);
    picture->setName("cardPicture");
    picture->setPosition(95, top + 310);
    lift_.catchTouches(*picture);

    addCardButton(
        *group, texts_.pictureButton, 245, top + 290, 110, 35, eng::colors::white, eng::colors::black,
        [this] {
            if (!ended()) arranger().gotoPage("memory_card_cards");
        },
        [this] {
            storePending();
            jvar.arr_go_option = texts_.self;
        });
    addCardButton(*group, texts_.scanButton, 245, top + 335, 110, 35, eng::colors::white, eng::colors::black,
                  [this] { scan(); });

    if (auto number = shownNumber()) showNumber(*number);

    const double foot = conH - (texts_.backBar ? kBackBarHeight : 0) - 32;
    addCardButton(*group, "Preview", 90, foot, 148, 40, kPreviewBlue, eng::colors::white,
                  [this] { preview(); });
    addCardButton(*group, "OK", 240, foot, 110, 40, kOkGreen, eng::colors::white, [this] {
        storePending();
        save();
    });
    if (texts_.backBar) addBackBar(*group, context());
    return group;
}

void CardForm::storePending() {
    jvar.card_add_datetime_text = date_->text();
    jvar.card_add_card_name_text = cardName_->text();
    jvar.card_add_name_text = name_->text();
    jvar.card_add_description_text = description_->text();
}

TypedCard CardForm::typed() const {
    return {date_->text(), cardName_->text(), name_->text(), description_->text()};
}

void CardForm::showNumber(const std::string& number) {
    if (numberBars_ && numberBarsGuard_.alive()) numberBars_->removeSelf();
    numberBars_ = addNumberBars(*form_, number, 95, top_ + 375, 100, 35, 20);
    numberBarsGuard_ = numberBars_->guard();
}

void CardForm::saveFailed() { app().alert(kSaveFailedTitle, kSaveFailedMessage, {"OK"}); }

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
    openCardScanner(
        runtime(), std::move(options), [this](const std::string& text) { onScanned(text); },
        [this](const eng::ScanError& error) { onScanError(error); }, guard());
}

}  // namespace velora::cards
