// The shipped pictures: everything the picture table promises is in the build's resource
// folder at its size, and every picture name the app's code uses is there.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/image_cache.h"

namespace {

namespace fs = std::filesystem;

struct Listed {
    std::string name;
    double width, height;
    std::vector<int> densities;
};

std::vector<Listed> readTable() {
    std::ifstream in(fs::path(VELORA_SOURCE_DIR) / "tools/pictures/table");
    std::vector<Listed> out;
    for (std::string line; std::getline(in, line);) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::stringstream words(line);
        Listed e;
        std::string densities;
        if (!(words >> e.name >> e.width >> e.height >> densities)) continue;
        std::stringstream parts(densities);
        for (std::string d; std::getline(parts, d, ',');) e.densities.push_back(std::stoi(d));
        out.push_back(e);
    }
    return out;
}

TEST(Pictures, EveryListedPictureIsBuiltAtItsSize) {
    const auto table = readTable();
    ASSERT_FALSE(table.empty());
    for (const auto& e : table) {
        for (int density : e.densities) {
            const std::string name = eng::variantName(e.name, density);
            SCOPED_TRACE(name);
            std::string error;
            auto picture = eng::decodePictureFile(eng::defaultResourceDir() / name, &error);
            ASSERT_TRUE(picture) << error;
            EXPECT_EQ(picture->pixelWidth(), std::lround(e.width * density));
            EXPECT_EQ(picture->pixelHeight(), std::lround(e.height * density));
        }
    }
}

TEST(Pictures, EveryPictureTheAppNamesIsShipped) {
    // Names the app writes out in full: pictures under assets/, cards/, images/ and the logo.
    const std::regex literal(R"re("((?:assets|cards|images)/[^"]+\.(?:png|jpg)|logo\.png)")re");
    std::set<std::string> used;
    const fs::path app = fs::path(VELORA_SOURCE_DIR) / "app";
    if (fs::exists(app))
        for (const auto& entry : fs::recursive_directory_iterator(app)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m)
                used.insert((*m)[1]);
        }
    // The app names dozens of pictures; finding none means the pattern above went blind.
    if (fs::exists(app)) {
        EXPECT_FALSE(used.empty());
    }
    for (const auto& name : used)
        EXPECT_TRUE(fs::is_regular_file(eng::defaultResourceDir() / name))
            << name << " is used by the app but not shipped";
}

TEST(Pictures, FourteenCardTemplatesWithTheDefaultAmongThem) {
    std::set<std::string> cards;
    for (const auto& e : readTable())
        if (e.name.rfind("cards/", 0) == 0) cards.insert(e.name);
    EXPECT_EQ(cards.size(), 14u);
    EXPECT_TRUE(cards.count("cards/bluecard.png"));
}

}  // namespace
