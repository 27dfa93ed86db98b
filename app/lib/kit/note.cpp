/*
 * Places a page's note halfway between two heights, as wrapped lines or a single label.
 */
#include "lib/kit/note.h"

#include "class/myapp.h"
#include "lib/kit/text.h"

namespace velora::kit {

eng::Text* addNote(eng::Group& parent, const std::string& text, double top, double bottom, int lines) {
    const double y = (top + bottom) / 2;
    auto* note =
        lines > 0 ? addLine(parent, text, conW / 2.0, y, conW - 30, lines, kTextNote, kNoteGrey, true,
                            eng::TextAlign::Center)
                  : addLabel(parent, text, conW / 2.0, y, kTextNote, kNoteGrey, true, eng::TextAlign::Center);
    note->setName("note");
    return note;
}

}  // namespace velora::kit
