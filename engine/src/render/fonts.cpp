// App font names to faces, and Pango layouts in canvas units.
#include "engine/fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <map>
#include <system_error>
#include <vector>

#include "engine/code39.h"
#include "engine/console.h"

#ifndef VELORA_DEFAULT_RESOURCE_DIR
#define VELORA_DEFAULT_RESOURCE_DIR "resources"
#endif

namespace eng {
namespace {

std::uint64_t layoutCounter = 0;

// App font name -> face found in the app's own font files (filled by addFontDirectory).
std::map<std::string, FontFace, std::less<>>& registeredFaces() {
    static std::map<std::string, FontFace, std::less<>> faces;
    return faces;
}

PangoWeight weightFromFc(int fcWeight) {
    if (fcWeight <= FC_WEIGHT_EXTRALIGHT) return PANGO_WEIGHT_ULTRALIGHT;
    if (fcWeight <= FC_WEIGHT_LIGHT) return PANGO_WEIGHT_LIGHT;
    if (fcWeight <= FC_WEIGHT_BOOK) return PANGO_WEIGHT_BOOK;
    if (fcWeight <= FC_WEIGHT_MEDIUM) return PANGO_WEIGHT_NORMAL;
    if (fcWeight <= FC_WEIGHT_DEMIBOLD) return PANGO_WEIGHT_SEMIBOLD;
    return PANGO_WEIGHT_BOLD;
}

// Reads the names of a font file and remembers it under every name the app may use for
// it: its PostScript name ("ThaiSansNeue-Light") and "family-style".
void rememberFace(const std::filesystem::path& file) {
    int count = 0;
    FcBlanks* blanks = nullptr;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, blanks, &count);
    if (!pattern) return;
    FcChar8* family = nullptr;
    FcChar8* style = nullptr;
    FcChar8* postscript = nullptr;
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch) {
        FontFace face{reinterpret_cast<const char*>(family), weightFromFc(weight)};
        if (FcPatternGetString(pattern, FC_POSTSCRIPT_NAME, 0, &postscript) == FcResultMatch)
            registeredFaces()[reinterpret_cast<const char*>(postscript)] = face;
        if (FcPatternGetString(pattern, FC_STYLE, 0, &style) == FcResultMatch)
            registeredFaces()[face.family + "-" + reinterpret_cast<const char*>(style)] = face;
    }
    FcPatternDestroy(pattern);
}

}  // namespace

bool isBarcodeFont(std::string_view font) { return font == kBarcodeFont; }

namespace {

// The system's Thai faces the app draws with: Umpush for its own texts, Loma for web pages
// ("sans-serif" and "serif" too) and Tlwg Mono for their monospace text.
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/tlwg";
constexpr const char* kSystemFaces[] = {"Umpush",
                                        "Umpush-Light",
                                        "Umpush-Bold",
                                        "Umpush-Oblique",
                                        "Umpush-LightOblique",
                                        "Umpush-BoldOblique",
                                        "Loma",
                                        "Loma-Bold",
                                        "Loma-Oblique",
                                        "Loma-BoldOblique",
                                        "TlwgMono",
                                        "TlwgMono-Bold",
                                        "TlwgMono-Oblique",
                                        "TlwgMono-BoldOblique"};

// Emoji that members type into their own texts (card names, descriptions), drawn in colour.
// Optional: without the file an emoji is drawn as the box of a missing glyph, nothing else
// changes.
constexpr const char* kEmojiFile = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

constexpr const char* kFallbackFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                          "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", kEmojiFile};

// The generic families web pages and the window's panels ask for, mapped onto those faces;
// any other family falls back to them as well.
constexpr const char* kAliases = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same"><family>sans-serif</family><prefer><family>Loma</family><family>Umpush</family><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>Sans</family><prefer><family>Loma</family><family>Umpush</family><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>serif</family><prefer><family>Loma</family></prefer></alias>
  <alias binding="same"><family>Serif</family><prefer><family>Loma</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>Tlwg Mono</family><family>DejaVu Sans Mono</family></prefer></alias>
  <alias binding="same"><family>Monospace</family><prefer><family>Tlwg Mono</family><family>DejaVu Sans Mono</family></prefer></alias>
  <alias binding="same"><family>emoji</family><prefer><family>Noto Color Emoji</family></prefer></alias>
  <!-- The emoji face holds pictures of one size only: scale them to the size asked for. -->
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="pixelsizefixupfactor" compare="not_eq"><double>1.0</double></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><name>pixelsizefixupfactor</name><double>0</double><double>0</double><name>pixelsizefixupfactor</name></matrix></times>
    </edit>
    <edit name="size" mode="assign"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>
  </match>
</fontconfig>
)";

// A font configuration of the process's own that knows only the faces above and the app's
// font files: the system-wide configuration would load the description of every installed
// face and map its caches, though the app never draws with most of them.
FcConfig* makeAppFontConfig() {
    FcConfig* made = FcConfigCreate();
    if (!FcConfigParseAndLoadFromMemory(made, reinterpret_cast<const FcChar8*>(kAliases), FcTrue))
        console::print("Font aliases not usable");
    int found = 0;
    for (const char* face : kSystemFaces) {
        const auto file = std::filesystem::path(kSystemFontDir) / (std::string(face) + ".ttf");
        found += FcConfigAppFontAddFile(made, reinterpret_cast<const FcChar8*>(file.c_str())) ? 1 : 0;
    }
    if (found == 0) {
        // The Thai faces are not installed here: better the system's faces than none.
        console::print("Thai faces not found in " + std::string(kSystemFontDir) + "; using the system fonts");
        FcConfigDestroy(made);
        made = FcInitLoadConfigAndFonts();
    }
    // Signs the Thai faces lack (arrows, some punctuation, emoji) still find a glyph here.
    for (const char* file : kFallbackFiles)
        FcConfigAppFontAddFile(made, reinterpret_cast<const FcChar8*>(file));
    // Made the process's current one: the font maps read it from there, and Pango's own
    // thread that starts fontconfig would otherwise load the system-wide configuration.
    FcConfigSetCurrent(made);
    return made;
}

// The process-wide font setup (the configuration and the font maps made on it): what the
// app holds of it is handed back when the process exits.
struct FontSetup {
    FcConfig* const config;
    std::vector<PangoFontMap*> maps;  // one reference each

    explicit FontSetup(FcConfig* made) : config(made) {}
    FontSetup(const FontSetup&) = delete;
    FontSetup& operator=(const FontSetup&) = delete;
    ~FontSetup() {
        pango_cairo_font_map_set_default(nullptr);
        // A shut-down map drops its caches and the configuration even while a context
        // somewhere still holds the map itself.
        for (PangoFontMap* map : maps) {
            // Pango starts fontconfig on a thread of its own; listing the families waits
            // for it, so that thread is done with the configuration before it goes.
            PangoFontFamily** families = nullptr;
            int familyCount = 0;
            pango_font_map_list_families(map, &families, &familyCount);
            g_free(families);
            pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(map));
            g_object_unref(map);
        }
        // fontconfig keeps its own reference while this is the current configuration. Not
        // FcFini: it aborts the process when a cache is still in use at exit.
        FcConfigDestroy(config);
    }
};

// Made on first use; a static destroyed after every object made later that draws text.
FontSetup& fontSetup() {
    static FontSetup setup{makeAppFontConfig()};
    return setup;
}

FcConfig* appFontConfig() { return fontSetup().config; }

// Makes a font map on the app's configuration the process default, so every Pango context
// made from the default map later (texts, web pages, panels) sees the same faces.
void installFontMap() {
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!map) return;  // no FreeType backend: Pango keeps its own default
    // The map reads the process's current configuration, which is the app's. It is not
    // handed over with pango_fc_font_map_set_config: Pango keeps a reference taken there
    // for good, and with it every font the configuration read.
    appFontConfig();
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
    fontSetup().maps.push_back(map);  // the reference made above, handed back at exit
}

}  // namespace

// The app's own font files (resources/fonts of the build) join the app's faces once,
// before the first context is made from the font map.
static PangoFontMap* appFontMap() {
    static const bool installed = [] {
        if (TextEngine::addFontDirectory(std::filesystem::path(VELORA_DEFAULT_RESOURCE_DIR) / "fonts") == 0)
            installFontMap();
        return true;
    }();
    (void)installed;
    return pango_cairo_font_map_get_default();
}

TextEngine::TextEngine() : context_(pango_font_map_create_context(appFontMap())) {
    // Layouts are measured once in canvas units and drawn at any device scale: glyph
    // positions must not depend on hinting at one particular size.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_language(context_, pango_language_from_string("th"));
}

TextEngine::~TextEngine() { g_object_unref(context_); }

int TextEngine::addFontDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return 0;
    int added = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        auto ext = entry.path().extension().string();
        if (ext != ".ttf" && ext != ".otf" && ext != ".TTF" && ext != ".OTF") continue;
        if (!FcConfigAppFontAddFile(appFontConfig(),
                                    reinterpret_cast<const FcChar8*>(entry.path().c_str()))) {
            console::print("Font file not usable: " + entry.path().string());
            continue;
        }
        rememberFace(entry.path());
        ++added;
    }
    // A fresh default font map sees the new files (contexts made later use it).
    if (added) installFontMap();
    return added;
}

FontFace TextEngine::faceFor(std::string_view font) {
    auto& faces = registeredFaces();
    if (auto it = faces.find(font); it != faces.end()) return it->second;
    if (font == kRegularFont) return {"Umpush", PANGO_WEIGHT_NORMAL};
    if (font == kLightFont) return {"Umpush", PANGO_WEIGHT_LIGHT};
    if (font.empty()) return {"Umpush", PANGO_WEIGHT_NORMAL};
    return {std::string(font), PANGO_WEIGHT_NORMAL};
}

GPtr<PangoLayout> TextEngine::layout(const TextSpec& spec) {
    ++layoutCounter;
    auto layout = adoptG(pango_layout_new(context_));
    FontFace face = faceFor(spec.font);
    PangoFontDescription* desc = pango_font_description_new();
    // Unknown families fall back to the Thai face rather than to a Latin-only default.
    pango_font_description_set_family(desc, (face.family + ",Umpush").c_str());
    pango_font_description_set_weight(desc, face.weight);
    pango_font_description_set_absolute_size(desc, std::max(0.0, spec.size) * kSizeFactor * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), desc);
    pango_font_description_free(desc);
    if (spec.boxWidth > 0) {
        pango_layout_set_width(layout.get(), static_cast<int>(spec.boxWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        // A word broken across lines (an e-mail address, a code, a long number) is shown as
        // it is written, without a hyphen that is not part of it.
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
        pango_layout_set_attributes(layout.get(), attrs);
        pango_attr_list_unref(attrs);
        pango_layout_set_alignment(layout.get(), spec.align == TextAlign::Center  ? PANGO_ALIGN_CENTER
                                                 : spec.align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                                  : PANGO_ALIGN_LEFT);
        if (spec.boxHeight > 0) {
            // Pango drops the lines below the height and ends the last one kept with "…".
            pango_layout_set_height(layout.get(), static_cast<int>(spec.boxHeight * PANGO_SCALE));
            pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
        }
    }
    pango_layout_set_text(layout.get(), spec.text.c_str(), static_cast<int>(spec.text.size()));
    return layout;
}

Size TextEngine::measure(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return {static_cast<double>(logical.width) / PANGO_SCALE,
            static_cast<double>(logical.height) / PANGO_SCALE};
}

Size TextEngine::measure(const TextSpec& spec) {
    if (isBarcodeFont(spec.font))
        return {code39::textWidth(spec.text, spec.size), code39::barHeight(spec.size)};
    auto made = layout(spec);
    return measure(made.get());
}

std::uint64_t TextEngine::layoutsMade() { return layoutCounter; }

}  // namespace eng
