// The pieces every stamp page is built from: the plain background, the header strip, the
// dark red bottom bar with its back button, buttons, texts, the stamp picture with its
// fallback, the list of stamp balances and the scanner call.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "class/arranger.h"
#include "class/myapp.h"
#include "class/pages/page_frame.h"
#include "engine/color.h"
#include "engine/display.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/scanner.h"
#include "engine/transition.h"
#include "engine/widget.h"
#include "lib/kit/palette.h"

namespace velora::stamps {

inline constexpr double kBottomBarHeight = 30;
inline constexpr double kStripHeight = 35;
// Unscaled sizes of a stamp or promotion picture of the cache and of "assets/noStamp.jpg".
inline constexpr double kCachedPictureSize = 120;
inline constexpr double kNoStampSize = 110;

using pages::addPageBackground;
using pages::newPageGroup;

// The strip right under the navigation bar with one line of white text (returned); the
// strip itself goes to `strip` when asked for (the keyboard lift catches its touches).
eng::Text* addHeaderStrip(eng::Group& page, double top, double height, eng::Color fill,
                          const std::string& text, bool bold = false, eng::Rectangle** strip = nullptr);

// A text placed by its anchor (left-aligned texts anchor at their left edge).
eng::Text* addLabel(eng::Group& parent, const std::string& text, double x, double y, double size,
                    eng::Color color, bool bold = false, eng::TextAlign align = eng::TextAlign::Left);

// A shape button with a label; `onRelease` runs when a touch ends inside it.
eng::Button* addButton(eng::Group& parent, const std::string& label, double cx, double cy, double width,
                       double height, eng::Color fill, std::function<void()> onRelease,
                       double cornerRadius = 4, double fontSize = 18);

// The dark red bar along the bottom edge (`height` high) with a back button at its left
// end that goes to `backPage` on release. The label is 20 on a large button and 16 on a
// small one unless `labelSize` is given. Returns the bar's group.
eng::Group* addBottomBar(eng::Group& page, PageContext& context, const std::string& backPage,
                         double height = kBottomBarHeight, double buttonWidth = 90, double buttonHeight = 25,
                         std::optional<double> labelSize = std::nullopt);

// The picture `file` of the picture cache at `scale`, or "assets/noStamp.jpg" at
// `fallbackScale` when it is not there (or `file` is not a plain file name).
eng::Image* addCachedPicture(eng::Group& parent, eng::Runtime& runtime, const std::string& file, double cx,
                             double cy, double scale, double fallbackScale, const std::string& name);

// The stamp picture "<StampID>.png" of the picture cache, or the fallback.
eng::Image* addStampPicture(eng::Group& parent, eng::Runtime& runtime, const std::string& stampId, double cx,
                            double cy, double scale, double fallbackScale);

// A stamp page that lists what a reply brings. Its frame: the grey background from the
// navigation bar down, the dark red header strip with a title, and the group for the list,
// drawn under the bottom bar the page adds next; the header text, that group and the top
// stay at hand for the reply.
class ListPage : public Page {
protected:
    using Page::Page;

    std::unique_ptr<eng::Group> openListFrame(double x, double top, const std::string& title);

    eng::Text* header_ = nullptr;
    eng::Group* content_ = nullptr;
    double top_ = 0;
};

// A grey bold note in the middle of the page below `top` (nothing to list, no choice made).
eng::Text* addPageNote(eng::Group& parent, const std::string& text, double top);

// A list filling top..bottom with one row `rowHeight` high per record. The records stay
// with the list (the table keeps only their count) and `render` draws a row from its record
// as it scrolls in; `onRelease`, when given, gets the tapped record while `guard`'s owner
// lives.
template <class Record>
eng::TableView* addListOf(eng::Group& parent, const std::string& name, std::vector<Record> records,
                          double top, double bottom, double rowHeight,
                          std::function<void(const eng::RowRenderEvent&, const Record& record)> render,
                          std::function<void(const Record& record)> onRelease = {}, eng::Guard guard = {}) {
    auto* table = parent.add<eng::TableView>(conW, bottom - top);
    table->setName(name);
    table->setAnchor(0, 0);
    table->setPosition(0, top);
    auto kept = std::make_shared<const std::vector<Record>>(std::move(records));
    table->onRowRender = [kept, render = std::move(render)](const eng::RowRenderEvent& e) {
        if (e.index >= 0 && static_cast<std::size_t>(e.index) < kept->size())
            render(e, (*kept)[static_cast<std::size_t>(e.index)]);
    };
    if (onRelease)
        table->onRowTouch = [kept, onRelease = std::move(onRelease), guard](const eng::RowTouchEvent& e) {
            if (e.phase != eng::RowPhase::Release || !guard.alive()) return;
            if (e.index >= 0 && static_cast<std::size_t>(e.index) < kept->size())
                onRelease((*kept)[static_cast<std::size_t>(e.index)]);
        };
    table->setRows(static_cast<int>(kept->size()), rowHeight);
    return table;
}

// The same for the records of a list reply (none when it is not a list).
eng::TableView* addRecordList(
    eng::Group& parent, const std::string& name, const nlohmann::json& records, double top, double bottom,
    double rowHeight, std::function<void(const eng::RowRenderEvent&, const nlohmann::json& record)> render,
    std::function<void(const nlohmann::json& record)> onRelease = {}, eng::Guard guard = {});

// The stamp book's list: one 85-unit row per stamp balance record (picture, StampName,
// Remain); `onRelease` gets the tapped record. The table fills top..bottom.
eng::TableView* addStampBalanceList(eng::Group& page, eng::Runtime& runtime, const nlohmann::json& records,
                                    double top, double bottom,
                                    std::function<void(const nlohmann::json& record)> onRelease,
                                    eng::Guard guard);

// The balances of a GetStampSum reply to pick one from, filling the page between the header
// strip (under `top`) and the bottom bar; `emptyNote` in the middle when the reply is not a
// list ("fail": no stamps, or no network).
void addBalanceChoice(eng::Group& page, eng::Runtime& runtime, const std::optional<nlohmann::json>& reply,
                      double top, const std::string& emptyNote,
                      std::function<void(const nlohmann::json& record)> onPick, eng::Guard guard);

// Opens the scanner with only a listener. A read code goes to `onText`; an error (a cancel
// included) to `onError`. Nothing runs once `guard`'s owner is gone.
void openScanner(eng::Runtime& runtime, std::function<void(const std::string& text)> onText,
                 std::function<void(const eng::ScanError& error)> onError, eng::Guard guard);

// Opens the scanner for another member's QR code (a receiver, a recipient): a read text
// that is a member id (lib/server_numbers.h) goes to `onMemberId`; any other text shows the
// alert "ข้อมูลผิดพลาด" / kNotAMemberCode and the page stays; an error goes to `onError`.
inline constexpr const char* kNotAMemberCode = "QR CODE นี้ไม่ใช่รหัสสมาชิก";
void openMemberScanner(MemberApp& app, eng::Runtime& runtime,
                       std::function<void(const std::string& id)> onMemberId,
                       std::function<void(const eng::ScanError& error)> onError, eng::Guard guard);

// The alert of a confirmation number typed back wrong, the same on every page that asks
// for one; nothing is sent after it.
void alertWrongConfirmation(MemberApp& app);

// A centred number field with a placeholder.
eng::TextField* addNumberField(eng::Group& parent, const std::string& placeholder, double cx, double cy,
                               double width, double height);

}  // namespace velora::stamps
