// The headless tour of scripts/run: every family of pages is walked without a failed line,
// and the contact sheet it names at the end holds one picture per screenshot.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include <cairo.h>
#include <gtest/gtest.h>

#include "end_to_end_test.h"

namespace fs = std::filesystem;

namespace {

using TourEndToEnd = e2e::EndToEndTest;

TEST_F(TourEndToEnd, WalksEveryFamilyAndNamesTheContactSheet) {
    const fs::path data = folder_ / "run-data";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY VELORA_BUILD='" +
                                std::string(VELORA_BINARY_DIR) + "' VELORA_PORT=0 VELORA_DATA_DIR='" +
                                data.string() + "' timeout 180 sh '" +
                                (fs::path(VELORA_SOURCE_DIR) / "scripts" / "run").string() + "' 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::vector<std::string> lines;
    char buf[16384];
    while (std::fgets(buf, sizeof buf, out)) lines.emplace_back(buf);
    const int status = ::pclose(out);
    std::string fails, sheetLine, pages;
    for (const auto& line : lines) {
        if (line.rfind("@fail", 0) == 0) fails += line;
        if (line.rfind("scripts/run: contact sheet: ", 0) == 0) sheetLine = line;
        if (line.rfind("@state ", 0) == 0) pages += line;
    }
    EXPECT_EQ(fails, "");
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const fs::path shots = data / "demo-screenshots";
    ASSERT_EQ(sheetLine, "scripts/run: contact sheet: " + (shots / "contact-sheet.png").string() + "\n");
    // The merchant's menu was reached as the shop account.
    EXPECT_NE(pages.find("\"page\":\"a_market\""), std::string::npos) << pages;

    int screenshots = 0;
    for (const auto& entry : fs::directory_iterator(shots))
        screenshots += entry.path().filename() != "contact-sheet.png" && entry.path().extension() == ".png";
    EXPECT_GE(screenshots, 25);
    cairo_surface_t* sheet = cairo_image_surface_create_from_png((shots / "contact-sheet.png").c_str());
    ASSERT_EQ(cairo_surface_status(sheet), CAIRO_STATUS_SUCCESS);
    // Rows of six cells, each a thumbnail 216 wide with its label under it.
    const int rows = (screenshots + 5) / 6;
    EXPECT_EQ(cairo_image_surface_get_width(sheet), 6 * (216 + 16) + 16);
    EXPECT_EQ(cairo_image_surface_get_height(sheet), rows * (384 + 40 + 16) + 16);
    cairo_surface_destroy(sheet);
}

}  // namespace
