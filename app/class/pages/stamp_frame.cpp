#include "class/pages/stamp_frame.h"

#include "class/myapp.h"
#include "engine/console.h"
#include "engine/files.h"
#include "engine/picture_decode.h"
#include "engine/stage.h"
#include "lib/json_read.h"
#include "lib/kit/palette.h"
#include "lib/lib_language.h"
#include "lib/server_numbers.h"
#include "member_app.h"

namespace velora::stamps {

namespace {

const std::string& regularFont() { return myapp.mainFont; }
const std::string& boldFont() { return myapp.mainFontBold; }

}  // namespace

eng::Text* addHeaderStrip(eng::Group& page, double top, double height, eng::Color fill,
                          const std::string& text, bool bold, eng::Rectangle** stripOut) {
    auto* strip = page.add<eng::Rectangle>(conW, height);
    if (stripOut) *stripOut = strip;
    strip->setName("headerStrip");
    strip->setAnchor(0, 0);
    strip->setPosition(0, top);
    strip->setFill(fill);
    strip->setHitTestable(true);
    auto* line = page.add<eng::Text>(text, bold ? boldFont() : regularFont(), 18);
    line->setName("headerText");
    line->setColor(eng::colors::white);
    line->setAlign(eng::TextAlign::Center);
    line->setPosition(conW / 2.0, top + height / 2);
    return line;
}

eng::Text* addLabel(eng::Group& parent, const std::string& text, double x, double y, double size,
                    eng::Color color, bool bold, eng::TextAlign align) {
    auto* label = parent.add<eng::Text>(text, bold ? boldFont() : regularFont(), size);
    label->setColor(color);
    label->setAlign(align);
    label->setAnchor(align == eng::TextAlign::Left ? 0 : align == eng::TextAlign::Right ? 1 : 0.5, 0.5);
    label->setPosition(x, y);
    return label;
}

eng::Button* addButton(eng::Group& parent, const std::string& label, double cx, double cy, double width,
                       double height, eng::Color fill, std::function<void()> onRelease, double cornerRadius,
                       double fontSize) {
    eng::ButtonStyle style;
    style.width = width;
    style.height = height;
    style.cornerRadius = cornerRadius;
    style.fill = fill;
    style.fillOver = fill.withAlpha(0.7);
    style.label = label;
    style.font = regularFont().empty() ? style.font : regularFont();
    style.fontSize = fontSize;
    style.labelColor = eng::colors::white;
    style.labelColorOver = kit::kLabelOverPale;
    auto* button = parent.add<eng::Button>(style);
    button->setName("button:" + label);
    button->setPosition(cx, cy);
    button->onRelease = [onRelease = std::move(onRelease)](const eng::TouchEvent&) {
        if (onRelease) onRelease();
    };
    return button;
}

eng::Group* addBottomBar(eng::Group& page, PageContext& context, const std::string& backPage, double height,
                         double buttonWidth, double buttonHeight, std::optional<double> labelSize) {
    auto* bar = page.add<eng::Group>();
    bar->setName("bottomBar");
    auto* fill = bar->add<eng::Rectangle>(conW, height);
    fill->setAnchor(0, 0);
    fill->setPosition(0, conH - height);
    fill->setFill(kit::kStoreRed);
    fill->setHitTestable(true);
    Arranger* arranger = &context.arranger;
    const eng::Guard guard = arranger->guard();
    addButton(
        *bar, "ย้อนกลับ", 5 + buttonWidth / 2, conH - height / 2, buttonWidth, buttonHeight, kit::kDeepRed,
        [arranger, guard, backPage] {
            if (guard.alive()) arranger->gotoPage(backPage);
        },
        4, labelSize.value_or(buttonHeight >= 35 ? 20 : 16));
    return bar;
}

eng::Image* addCachedPicture(eng::Group& parent, eng::Runtime& runtime, const std::string& file, double cx,
                             double cy, double scale, double fallbackScale, const std::string& name) {
    eng::Image* picture = nullptr;
    // A picture that cannot be shown (broken, or over the picture limit) is a missing one.
    const auto path = runtime.files && eng::Files::isPlainName(file)
                          ? runtime.files->path(file, eng::BaseDir::Temporary)
                          : std::nullopt;
    std::string problem;
    const bool usable =
        path && runtime.files->exists(file, eng::BaseDir::Temporary) &&
        eng::pictureFileUsable(
            *path, runtime.pictureLimits ? *runtime.pictureLimits : eng::kDefaultPictureLimits, &problem);
    if (!problem.empty()) eng::console::print("Image not shown: " + file + " (" + problem + ")");
    if (usable) {
        picture =
            parent.add<eng::Image>(file, eng::BaseDir::Temporary, kCachedPictureSize, kCachedPictureSize);
        picture->setScale(scale, scale);
    } else {
        picture =
            parent.add<eng::Image>("assets/noStamp.jpg", eng::BaseDir::Resource, kNoStampSize, kNoStampSize);
        picture->setScale(fallbackScale, fallbackScale);
    }
    picture->setName(name);
    picture->setPosition(cx, cy);
    return picture;
}

eng::Image* addStampPicture(eng::Group& parent, eng::Runtime& runtime, const std::string& stampId, double cx,
                            double cy, double scale, double fallbackScale) {
    return addCachedPicture(parent, runtime, stampId + ".png", cx, cy, scale, fallbackScale, "stampPicture");
}

std::unique_ptr<eng::Group> ListPage::openListFrame(double x, double top, const std::string& title) {
    auto group = newPageGroup(x);
    top_ = top;
    addPageBackground(*group, top, kit::kPageGrey);
    header_ = addHeaderStrip(*group, top, kStripHeight, kit::kStoreRed, title);
    content_ = group->add<eng::Group>();
    return group;
}

eng::Text* addPageNote(eng::Group& parent, const std::string& text, double top) {
    return addLabel(parent, text, conW / 2.0, top + (conH - top) / 2, 24, kit::kNoteGrey, true,
                    eng::TextAlign::Center);
}

eng::TableView* addRecordList(
    eng::Group& parent, const std::string& name, const nlohmann::json& records, double top, double bottom,
    double rowHeight, std::function<void(const eng::RowRenderEvent&, const nlohmann::json& record)> render,
    std::function<void(const nlohmann::json& record)> onRelease, eng::Guard guard) {
    std::vector<nlohmann::json> kept;
    if (records.is_array()) kept.assign(records.begin(), records.end());
    return addListOf<nlohmann::json>(parent, name, std::move(kept), top, bottom, rowHeight, std::move(render),
                                     std::move(onRelease), std::move(guard));
}

eng::TableView* addStampBalanceList(eng::Group& page, eng::Runtime& runtime, const nlohmann::json& records,
                                    double top, double bottom,
                                    std::function<void(const nlohmann::json& record)> onRelease,
                                    eng::Guard guard) {
    eng::Runtime* rt = &runtime;
    return addRecordList(
        page, "stampList", records, top, bottom, 85,
        [rt](const eng::RowRenderEvent& e, const nlohmann::json& record) {
            const std::string stampId = jr::asText(record, "StampID").value_or("");
            addStampPicture(*e.row, *rt, stampId, 45, e.height / 2, 0.6, 0.33);
            auto* remain = addLabel(*e.row, readFigure(record, "Remain").shown, e.width - 15, e.height / 2,
                                    26, kit::kStoreRed, true, eng::TextAlign::Right);
            remain->setName("remain");
            // The name keeps clear of the balance: one line, cut when it is longer.
            auto* name = addLabel(*e.row, jr::asText(record, "StampName").value_or(""), 90, e.height / 2, 20,
                                  eng::colors::black);
            name->fitLines(e.width - 15 - remain->width() - 10 - 90, 1);
        },
        std::move(onRelease), std::move(guard));
}

void addBalanceChoice(eng::Group& page, eng::Runtime& runtime, const std::optional<nlohmann::json>& reply,
                      double top, const std::string& emptyNote,
                      std::function<void(const nlohmann::json& record)> onPick, eng::Guard guard) {
    if (!reply || !reply->is_array()) {
        addPageNote(page, emptyNote, top);
        return;
    }
    addStampBalanceList(page, runtime, *reply, top + kStripHeight, conH - kBottomBarHeight, std::move(onPick),
                        std::move(guard));
}

void openScanner(eng::Runtime& runtime, std::function<void(const std::string& text)> onText,
                 std::function<void(const eng::ScanError& error)> onError, eng::Guard guard) {
    if (!runtime.scanner) {
        eng::ScanError error{"unavailable", "no scanner"};
        if (onError) onError(error);
        return;
    }
    runtime.scanner->open(
        {},
        [onText = std::move(onText), onError = std::move(onError)](const eng::ScanResult& result) {
            if (result.ok()) {
                if (onText) onText(*result.text);
            } else if (onError) {
                onError(result.error);
            }
        },
        guard);
}

void openMemberScanner(MemberApp& app, eng::Runtime& runtime,
                       std::function<void(const std::string& id)> onMemberId,
                       std::function<void(const eng::ScanError& error)> onError, eng::Guard guard) {
    MemberApp* shown = &app;
    openScanner(
        runtime,
        [shown, onMemberId = std::move(onMemberId)](const std::string& text) {
            if (auto id = memberIdFromText(text)) {
                if (onMemberId) onMemberId(*id);
            } else {
                shown->alert("ข้อมูลผิดพลาด", kNotAMemberCode, {"OK"});
            }
        },
        std::move(onError), std::move(guard));
}

void alertWrongConfirmation(MemberApp& app) {
    app.alert("หมายเลขยืนยันไม่ถูกต้อง", "กรุณากรอกเลขยืนยันให้ถูกต้อง ", {dict("ok")});
}

eng::TextField* addNumberField(eng::Group& parent, const std::string& placeholder, double cx, double cy,
                               double width, double height) {
    auto* field = parent.add<eng::TextField>(width, height);
    field->setName("field:" + placeholder);
    field->setPlaceholder(placeholder);
    field->setKeyboard(eng::KeyboardType::Number);
    field->setAlign(eng::TextAlign::Center);
    if (!myapp.mainFont.empty()) field->setFont(myapp.mainFont, 20);
    field->setPosition(cx, cy);
    return field;
}

}  // namespace velora::stamps
