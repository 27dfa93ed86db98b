// What the stamp pages have of their own: the stamp picture with its fallback, the list
// frame of the pages that list a reply, the list of stamp balances and the choice among
// them, and the alert of a confirmation number typed back wrong. The rest of a stamp
// page comes from the kit.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "class/arranger.h"
#include "class/myapp.h"
#include "engine/color.h"
#include "engine/display.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/scanner.h"
#include "engine/transition.h"
#include "engine/widget.h"
#include "lib/kit/bars.h"
#include "lib/kit/button.h"
#include "lib/kit/note.h"
#include "lib/kit/number_field.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"
#include "lib/kit/record_list.h"
#include "lib/kit/scanner.h"
#include "lib/kit/text.h"

namespace velora::stamps {

inline constexpr double kBottomBarHeight = kit::kBackBarHeight;
inline constexpr double kStripHeight = 35;
// Unscaled sizes of a stamp or promotion picture of the cache and of "assets/noStamp.jpg".
inline constexpr double kCachedPictureSize = 120;
inline constexpr double kNoStampSize = 110;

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

// The alert of a confirmation number typed back wrong, the same on every page that asks
// for one; nothing is sent after it.
void alertWrongConfirmation(MemberApp& app);

}  // namespace velora::stamps
