#include "lib/kit/text.h"

#include "class/myapp.h"

namespace velora::kit {

namespace {

const std::string& fontFor(bool bold) { return bold ? myapp.mainFontBold : myapp.mainFont; }

double anchorOf(eng::TextAlign align) {
    return align == eng::TextAlign::Left ? 0 : align == eng::TextAlign::Right ? 1 : 0.5;
}

}  // namespace

eng::Text* addLabel(eng::Group& parent, const std::string& text, double x, double y, double size,
                    eng::Color color, bool bold, eng::TextAlign align) {
    auto* label = parent.add<eng::Text>(text, fontFor(bold), size);
    label->setColor(color);
    label->setAlign(align);
    label->setAnchor(anchorOf(align), 0.5);
    label->setPosition(x, y);
    return label;
}

eng::Text* addLine(eng::Group& parent, const std::string& text, double x, double y, double width, int lines,
                   double size, eng::Color color, bool bold, eng::TextAlign align) {
    auto* line = parent.add<eng::Text>(text, fontFor(bold), size);
    line->setColor(color);
    line->setAlign(align);
    line->fitLines(width, lines);
    line->setAnchor(anchorOf(align), 0.5);
    line->setPosition(x, y);
    return line;
}

eng::Text* addText(eng::Group& parent, const std::string& text, const std::string& font, double size,
                   double cx, double cy, eng::Color color) {
    auto* t = parent.add<eng::Text>(text, font, size);
    t->setColor(color);
    t->setPosition(cx, cy);
    return t;
}

}  // namespace velora::kit
