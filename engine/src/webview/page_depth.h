// How deep the elements of an HTML page nest, by a quick scan of its tags: the web view
// refuses a page nested past any real one before the HTML parser and the layout, whose
// work grows with the square of the depth and whose walks recurse once per level.
#pragma once

#include <string_view>

namespace eng::web {

// Real pages nest a few dozen elements; a thousand levels still lay out in a moment.
inline constexpr int kMaxPageDepth = 512;

// The deepest nesting of elements in `html`, counting stops at `stopAt`. Void elements
// and elements whose end tag may be left out (p, li, td, ...) are not counted: they
// cannot hold themselves, so a page cannot nest deep through them alone. Comments,
// declarations and the text of script and style elements hold no tags.
int htmlNestingDepth(std::string_view html, int stopAt);

}  // namespace eng::web
