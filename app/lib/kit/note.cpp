#include "lib/kit/note.h"

#include "class/myapp.h"
#include "lib/kit/text.h"

namespace velora::kit {

eng::Text* addNote(eng::Group& parent, const std::string& text, double top, double bottom) {
    auto* note = addLine(parent, text, conW / 2.0, (top + bottom) / 2, conW - 30, 2, kTextNote, kNoteGrey,
                         true, eng::TextAlign::Center);
    note->setName("note");
    return note;
}

}  // namespace velora::kit
