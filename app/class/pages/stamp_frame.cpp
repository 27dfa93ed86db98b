/*
 * Builds the parts that the stamp pages share out of kit widgets, pictures in the temporary folder
 * and reply records. addBalanceChoice decides between a note and addStampBalanceList, whose rows
 * call addStampPicture, which in turn names the file for addCachedPicture. The widgets are placed
 * in the caller's group, and the pointers handed back are for adjusting them afterwards.
 */
#include "class/pages/stamp_frame.h"

#include "class/myapp.h"
#include "engine/console.h"
#include "engine/files.h"
#include "engine/picture_decode.h"
#include "engine/stage.h"
#include "lib/json_read.h"
#include "lib/kit/note.h"
#include "lib/kit/palette.h"
#include "lib/kit/text.h"
#include "lib/lib_language.h"
#include "lib/server_numbers.h"
#include "member_app.h"

namespace velora::stamps {

eng::Image* addCachedPicture(eng::Group& parent, eng::Runtime& runtime, const std::string& file, double cx,
                             double cy, double scale, double fallbackScale, const std::string& name) {
    eng::Image* picture = nullptr;
    // A picture that cannot be shown (broken, or over the picture limit) is a missing one.
    const auto path = runtime.files && eng::Files::isPlainName(file)
                          ? runtime.files->path(file, eng::BaseDir::Temporary)
                          : std::nullopt;
    std::string problem;
    // The tests run left to right, and problem can be filled by the last one alone: a file that is
    // simply absent gets the fallback without a console line, while one that exists but fails the
    // picture check is also reported.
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

// The order of adding is the order of drawing: background, strip, then the list group. header_ and
// content_ point into the returned group without owning it, so they hold good for as long as the
// caller keeps that group.
std::unique_ptr<eng::Group> ListPage::openListFrame(double x, double top, const std::string& title) {
    auto group = kit::newPageGroup(context(), x);
    top_ = top;
    kit::addPageBackground(*group, top, kit::kPageGrey);
    header_ = kit::addHeaderStrip(*group, top, kStripHeight, kit::kStoreRed, title);
    content_ = group->add<eng::Group>();
    return group;
}

eng::TableView* addStampBalanceList(eng::Group& page, eng::Runtime& runtime, const nlohmann::json& records,
                                    double top, double bottom,
                                    std::function<void(const nlohmann::json& record)> onRelease,
                                    eng::Guard guard) {
    eng::Runtime* rt = &runtime;
    return kit::addRecordList(
        page, "stampList", records, top, bottom, 85,
        [rt](const eng::RowRenderEvent& e, const nlohmann::json& record) {
            const std::string stampId = jr::asText(record, "StampID").value_or("");
            // At these scales a cached picture is 120 × 0.6 = 72 units wide, and the fallback 110
            // × 0.33, about 36.
            addStampPicture(*e.row, *rt, stampId, 45, e.height / 2, 0.6, 0.33);
            auto* remain = kit::addLabel(*e.row, readFigure(record, "Remain").shown, e.width - 15,
                                         e.height / 2, 26, kit::kStoreRed, true, eng::TextAlign::Right);
            remain->setName("remain");
            // The name keeps clear of the balance: one line, cut when it is longer.
            auto* name = kit::addLabel(*e.row, jr::asText(record, "StampName").value_or(""), 90, e.height / 2,
                                       20, eng::colors::black);
            // The balance label is made first because its width sets the room left. In a row 320
            // wide with a balance 60 wide, the name gets 320 - 15 - 60 - 10 - 90 = 145 units, the
            // 10 being the gap between the two.
            name->fitLines(e.width - 15 - remain->width() - 10 - 90, 1);
        },
        std::move(onRelease), std::move(guard));
}

void addBalanceChoice(eng::Group& page, eng::Runtime& runtime, const std::optional<nlohmann::json>& reply,
                      double top, const std::string& emptyNote,
                      std::function<void(const nlohmann::json& record)> onPick, eng::Guard guard) {
    // An empty array counts as a list and goes on to the table, not the note. Past this test
    // *reply can be read.
    if (!reply || !reply->is_array()) {
        kit::addNote(page, emptyNote, top, conH, 0);
        return;
    }
    addStampBalanceList(page, runtime, *reply, top + kStripHeight, conH - kBottomBarHeight, std::move(onPick),
                        std::move(guard));
}

void alertWrongConfirmation(MemberApp& app) {
    app.alert("หมายเลขยืนยันไม่ถูกต้อง", "กรุณากรอกเลขยืนยันให้ถูกต้อง ", {dict("ok")});
}

}  // namespace velora::stamps
