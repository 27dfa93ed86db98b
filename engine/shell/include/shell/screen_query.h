// Finding things on the stage the way a tester names them: by the text they show (a web
// view's links among them), by the picture file they draw, by a field's placeholder; and
// the "@dump" picture of the whole visible screen.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/stage.h"

namespace shell {

struct Found {
    const eng::Node* node = nullptr;
    eng::Rect bounds;  // canvas units, cut to the canvas and clipping containers
    eng::Point center() const { return {bounds.centerX(), bounds.centerY()}; }
};

// The topmost visible text, button label or field (placeholder or text) that shows
// exactly `text`, else a web-view link that does; failing that, the same search for one
// that contains it.
std::optional<Found> findText(const eng::Stage& stage, std::string_view text);
// Whether any visible text or field shows `text` (exactly or within a longer text), or
// the page of a visible web view holds it.
bool showsText(const eng::Stage& stage, std::string_view text);
// The topmost visible image whose file path ends with `name`.
std::optional<Found> findImage(const eng::Stage& stage, std::string_view name);
// The topmost visible field whose placeholder or text is `text` (exact, else containing).
std::optional<Found> findField(const eng::Stage& stage, std::string_view text);

// {"texts": [...], "images": [...], "fields": [...]} for every visible object; a secure
// field's text is given as drawn (bullets), never in the clear. A web view gives its
// page's whole text over its box, then each link on screen with the link's box.
nlohmann::ordered_json dumpScreen(const eng::Stage& stage);

}  // namespace shell
