// The window's scanner panel, shown over the bottom of the screen while the app waits for
// a scan: a line to type or paste a code (or a picture file's path) and three buttons,
// "Scan code", "Decode picture" and "Cancel". Drawn with Cairo and Pango.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

class ScannerPanel {
public:
    enum class Action { None, Scan, Decode, Cancel };

    explicit ScannerPanel(int width);

    void open(const std::string& title);
    int width() const { return width_; }
    int height() const { return height_; }

    const std::string& text() const { return text_; }
    void type(const std::string& utf8);
    void backspace();  // removes the last character (code point)
    void setMessage(std::string message) { message_ = std::move(message); }

    // A click at panel coordinates.
    Action click(int x, int y) const;

    // The panel's pixels (XRGB, width × height).
    std::vector<std::uint32_t> draw() const;

private:
    struct Box {
        int x, y, w, h;
        bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    };
    Box button(int index) const;

    int width_;
    int height_;
    std::string title_;
    std::string text_;
    std::string message_;
};

}  // namespace shell
