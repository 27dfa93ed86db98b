// Text for the renderer: the app's font names mapped to real faces, Pango layouts made in
// canvas units (Thai shaped and broken into lines at word boundaries by Pango), and their
// measurement. The barcode font is not a face: texts in it are drawn as Code 39 symbols.
#pragma once

#include <pango/pangocairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/display.h"
#include "engine/geometry.h"

namespace eng {

// The app's names for its faces, and the barcode font.
inline constexpr std::string_view kRegularFont = "ThaiSansNeue-Regular";
inline constexpr std::string_view kLightFont = "ThaiSansNeue-Light";
inline constexpr std::string_view kBarcodeFont = "fre3of9x";

bool isBarcodeFont(std::string_view font);

// Shared ownership of a GObject (PangoLayout, PangoContext).
template <class T>
using GPtr = std::shared_ptr<T>;
template <class T>
GPtr<T> adoptG(T* object) {
    return GPtr<T>(object, [](T* o) {
        if (o) g_object_unref(o);
    });
}

struct FontFace {
    std::string family;
    PangoWeight weight = PANGO_WEIGHT_NORMAL;
};

// What one text is laid out from.
struct TextSpec {
    std::string text;
    std::string font;
    double size = 0;      // canvas units
    double boxWidth = 0;  // 0: one line as wide as it needs
    TextAlign align = TextAlign::Left;
    // With a box width: 0 lets the wrapped text be as tall as it needs; otherwise only the
    // lines that fit this height are laid out, the last one cut with "…" (at least one line).
    double boxHeight = 0;
};

class TextEngine {
public:
    // Pango sizes per canvas unit of font size. The app's sizes were chosen for a face that
    // is small for its em (a size-25 body line); the TLWG faces are larger per em, so the
    // same number is drawn at this fraction to look the same on the 320 × 580 canvas.
    static constexpr double kSizeFactor = 0.62;

    TextEngine();
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // Makes the font files in `dir` (the app's resources/fonts) available to this process
    // through fontconfig; a face named like an app font is then used for it. Returns how
    // many files were registered (0 when the folder is absent).
    static int addFontDirectory(const std::filesystem::path& dir);
    // The face that stands for an app font name: a registered file of that name if any,
    // else the Thai faces of the system ("Umpush" regular and light); any other name is
    // handed to Pango as a family.
    static FontFace faceFor(std::string_view font);

    // A layout in canvas units: one line, or wrapped at words (Thai words found by Pango)
    // inside boxWidth with the given alignment, cut to boxHeight when one is given. Counts
    // into layoutsMade().
    GPtr<PangoLayout> layout(const TextSpec& spec);
    // The logical size of a layout in canvas units.
    static Size measure(PangoLayout* layout);
    // Size of a text: laid out, or the Code 39 symbol's box for the barcode font.
    Size measure(const TextSpec& spec);

    // Layouts made since the start of the process (a debug counter: an animation of
    // unchanged texts must not make any).
    static std::uint64_t layoutsMade();

private:
    PangoContext* context_;
};

}  // namespace eng
