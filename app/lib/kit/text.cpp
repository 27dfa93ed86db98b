#include "lib/kit/text.h"

#include <algorithm>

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

void fitWithin(eng::Text& text, double width, double size, double smallest, int lines) {
    text.setBox(0, 0);  // measured on one line, as wide as it needs
    text.setFontSize(size);
    const double natural = text.measured().width;
    if (natural > width) {
        // Type does not scale exactly with its size (hinting, kerning): step down to a size
        // that really fits.
        double fitted = std::max(smallest, size * width / natural);
        text.setFontSize(fitted);
        while (fitted > smallest && text.measured().width > width) {
            fitted = std::max(smallest, fitted - 0.5);
            text.setFontSize(fitted);
        }
    }
    // As tall as its lines: a text that takes fewer lines than allowed keeps its centre.
    text.setBox(width, 0);
    if (text.measured().height > std::max(1, lines) * text.lineHeight() + 0.5) text.fitLines(width, lines);
}

eng::Text* addText(eng::Group& parent, const std::string& text, const std::string& font, double size,
                   double cx, double cy, eng::Color color) {
    auto* t = parent.add<eng::Text>(text, font, size);
    t->setColor(color);
    t->setPosition(cx, cy);
    return t;
}

}  // namespace velora::kit
