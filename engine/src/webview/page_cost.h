// What an HTML page would cost the web view, by a quick scan of its tags before the HTML
// parser and the layout see it: how deep its elements nest (layout work grows with the
// square of the depth and its walks recurse once per level) and how many elements it
// holds (each a box of a few kilobytes that the layout keeps). A page past any real one
// is refused; while the page is built the boxes its text makes are bounded too, and the
// pictures it asks for (each a download and its pixels) while it is shown.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace eng::web {

// Real pages nest a few dozen elements; a thousand levels still lay out in a moment.
inline constexpr int kMaxPageDepth = 512;

// A shop page of a few hundred products holds some thousands of elements.
inline constexpr int kMaxPageElements = 30'000;
// Distinct pictures a page fetches (style sheets' count too); past it they stay empty.
inline constexpr int kMaxPagePictures = 1'000;
// Boxes the layout keeps: elements and the pieces (words and spaces) of its text.
inline constexpr std::size_t kMaxPageBoxes = 200'000;
// Bytes of a page's pictures kept decoded; pictures past it stay empty.
inline constexpr std::size_t kMaxPagePictureBytes = 128u << 20;

// The deepest nesting of elements in `html`, counting stops at `stopAt`. Void elements
// and elements whose end tag may be left out (p, li, td, ...) are not counted: they
// cannot hold themselves, so a page cannot nest deep through them alone. Comments,
// declarations and the text of script and style elements hold no tags.
int htmlNestingDepth(std::string_view html, int stopAt);

// The elements of `html` (start tags, void ones too); counting stops at `stopAt`.
int countPageElements(std::string_view html, int stopAt);

// Why the web view refuses `html` (nested too deep, too many elements), or nullopt for a
// page it lays out.
std::optional<std::string> pageRefusal(std::string_view html);

}  // namespace eng::web
