// The card form the add page and the edit page share: the date label, the three text
// fields, the card picture with its picture and scan buttons, the scanned number, and the
// "Preview" and "OK" buttons. What is typed lives in the pending card of `jvar` while the
// member visits the template page or the card view, and the form is built again from it.
// While the keyboard is up, "Preview" and "OK" ride on top of it: the form's foot lies
// under the keys.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "class/arranger.h"
#include "class/pages/memory_card_rules.h"
#include "engine/display.h"
#include "engine/keyboard_lift.h"
#include "engine/lifetime.h"
#include "engine/scanner.h"
#include "engine/transition.h"

namespace velora::cards {

// What differs between the two forms.
struct FormTexts {
    std::string datePrefix;
    std::string cardNamePlaceholder, namePlaceholder, descriptionPlaceholder;
    std::string pictureButton, scanButton;
    std::string self;  // the page id the template page and the card view come back to
    std::vector<std::string> symbologies;
    bool backBar = false;
};

// The alert of a save the database refused; the form keeps what was typed.
inline constexpr const char* kSaveFailedTitle = "บันทึกไม่สำเร็จ";
inline constexpr const char* kSaveFailedMessage = "บันทึกการ์ดไม่ได้ ข้อมูลที่กรอกยังอยู่ในหน้านี้ กรุณาลองใหม่อีกครั้ง";

class CardForm : public Page {
public:
    CardForm(PageContext& context, FormTexts texts);

    std::unique_ptr<eng::Group> create(double x, double top) override;

protected:
    // The number shown under the picture when the form is built (none: nothing shown).
    virtual std::optional<std::string> shownNumber() const = 0;
    virtual void onScanned(const std::string& text) = 0;
    virtual void onScanError(const eng::ScanError& error) = 0;
    // "Preview": the pending card is stored already; set what the card view shows.
    virtual void preparePreview() = 0;
    // "OK": the pending card is stored already.
    virtual void save() = 0;

    // Keeps the date label's text and the three typed texts in the pending card.
    void storePending();
    TypedCard typed() const;
    // Draws `number` in bars in the number's place under the picture.
    void showNumber(const std::string& number);
    void saveFailed();

private:
    void preview();
    void scan();
    // Moves the "Preview" / "OK" row onto the keyboard while a field of the form has the
    // focus, and back to the foot once none has.
    void dockActions();
    bool formHasFocus() const;

    FormTexts texts_;
    eng::KeyboardLift lift_;
    eng::Text* date_ = nullptr;
    eng::TextField* cardName_ = nullptr;
    eng::TextField* name_ = nullptr;
    eng::TextField* description_ = nullptr;
    eng::Group* form_ = nullptr;
    double top_ = 0;
    eng::Group* actions_ = nullptr;
    double actionsRestY_ = 0, actionsDockedY_ = 0;
    bool actionsDocked_ = false, dockPending_ = false;
    eng::TransitionId actionsSlide_;
    // The picture and its buttons, which the docked row covers.
    std::vector<eng::Node*> coveredWhileDocked_;
    eng::Text* numberBars_ = nullptr;
    eng::Guard numberBarsGuard_;
};

}  // namespace velora::cards
