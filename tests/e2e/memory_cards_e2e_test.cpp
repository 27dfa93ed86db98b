// Memory cards end to end: the real headless `velora` against the real `velora-store`. A
// member adds two cards (one with its number read from a picture of an EAN-13 code), edits
// the first, deletes the second, and after a restart of the app finds exactly the edited
// card, whose number on the turned card view is read back by a real decoder.
#include <filesystem>
#include <string>
#include <vector>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "end_to_end_test.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Thirteen digits with a valid EAN-13 check digit: the 1st, 3rd, ... 11th digits add up to 31, the
// 2nd, 4th, ... 12th to 18, and 31 + 3 * 18 = 85 needs 5 to reach 90. Changing any digit means
// working out the last one again.
constexpr const char* kNumber = "8850999000015";

// A picture of the physical card's EAN-13 code, as a phone camera would see it: black bars
// on white with a quiet zone.
bool writeEan13(const fs::path& png, const std::string& number) {
    // Asking for size 0 by 0 gives the code at its natural width, one matrix column per module;
    // the scaling to pixels is done below.
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::EAN13).encode(number, 0, 0);
    const int scale = 4, quiet = 40, height = 200;
    // A matrix 95 columns wide would give 95 * 4 + 2 * 40 = 460 pixels.
    const int w = bits.width() * scale + 2 * quiet;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, height + 2 * quiet);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // The rows of a linear code are alike, so the middle one stands for all. Each dark column adds
    // a bar 4 pixels wide to the path, and neighbouring ones join into a wider bar; the single
    // fill afterwards paints them together.
    for (int x = 0; x < bits.width(); ++x)
        if (bits.get(x, bits.height() / 2)) cairo_rectangle(cr, quiet + x * scale, quiet, scale, height);
    cairo_fill(cr);
    cairo_destroy(cr);
    // The surface has to outlive this call, which reads its pixels; the drawing context is no
    // longer needed by then.
    const bool ok = cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

std::vector<std::string> textsOf(const json& dump) {
    // A dump that is no object gives an empty list, so the checks on it fail with a message
    // instead of an exception. Entries without a string text are passed over.
    std::vector<std::string> texts;
    if (dump.is_object() && dump["texts"].is_array())
        for (const auto& t : dump["texts"])
            if (t.is_object() && t["text"].is_string()) texts.push_back(t["text"].get<std::string>());
    return texts;
}

std::size_t countStarting(const std::vector<std::string>& texts, const std::string& prefix) {
    std::size_t n = 0;
    // rfind from position 0 can match only at the very start, so this is a prefix test, and its
    // true or false adds 1 or 0.
    for (const auto& t : texts) n += t.rfind(prefix, 0) == 0;
    return n;
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
    for (const auto& t : texts)
        if (t == text) return true;
    return false;
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class MemoryCardsEndToEnd : public e2e::EndToEndTest {};

TEST_F(MemoryCardsEndToEnd, AddEditDeleteRestartAndTheNumberOnTheCardViewDecodes) {
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "the stand-in did not say where it listens";
    const fs::path ean = folder_ / "card-ean13.png";
    ASSERT_TRUE(writeEan13(ean, kNumber));

    const std::string cardsFromTheSideMenu =
        "tapimage assets/menu.png\n"
        "waitidle\n"
        "tap \"เมมโมรี่การ์ด\"\n"
        "waitidle\n";
    const std::string first = e2e::loginLines("somchai", "velora123") + "waitidle\n" + cardsFromTheSideMenu +
                              // The first card, its number read from the picture of its code.
                              "tap \"เพิ่มการ์ด\"\n"
                              "waitidle\n"
                              "focus \"ใส่ชื่อการ์ด\"\n"
                              "type \"Malee's Club\"\n"
                              "focus \"ชื่อผู้ใช้การ์ด\"\n"
                              "type \"สมชาย ใจดี\"\n"
                              "back\n"
                              "waitidle\n"
                              "tap \"แสกนรหัสจากการ์ด\"\n"
                              "waitidle\n"
                              "scanimage \"" +
                              ean.string() +
                              "\"\n"
                              "waitidle\n"
                              "tap OK\n"
                              "waitidle\n"
                              "alert\n"
                              "alertpress OK\n"
                              "tap \"ย้อนกลับ\"\n"
                              "waitidle\n"
                              // The second card, with a name only.
                              "tap \"เพิ่มการ์ด\"\n"
                              "waitidle\n"
                              "focus \"ใส่ชื่อการ์ด\"\n"
                              "type \"Temp card\"\n"
                              "back\n"
                              "waitidle\n"
                              "tap OK\n"
                              "waitidle\n"
                              "alertpress OK\n"
                              "tap \"ย้อนกลับ\"\n"
                              "waitidle\n"
                              // The first card gets another holder's name.
                              "tap \"แก้ไขการ์ด\"\n"
                              "waitidle\n"
                              "tap \"ชื่อบัตร : Malee's Club\"\n"
                              "waitidle\n"
                              "focus \"สมชาย ใจดี\"\n"
                              "type \"สมหญิง ใจดี\"\n"
                              "back\n"
                              "waitidle\n"
                              "tap OK\n"
                              "waitidle\n"
                              "alert\n"
                              "alertpress OK\n"
                              "tap \"ย้อนกลับ\"\n"
                              "waitidle\n"
                              // The second card goes.
                              "tap \"ลบการ์ด\"\n"
                              "waitidle\n"
                              "tap \"ชื่อบัตร : Temp card\"\n"
                              "waitidle\n"
                              "alert\n"
                              "alertpress Delete\n"
                              "waitidle\n"
                              "quit\n";
    const e2e::ScriptRun firstRun = runApp(store.address(), first);
    for (const auto& fail : firstRun.at("@fail")) ADD_FAILURE() << fail;
    ASSERT_EQ(firstRun.status, 0);
    const auto alerts = firstRun.records("@alert ");
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0]["message"], "บันทึกเรียบร้อยแล้ว");
    EXPECT_EQ(alerts[1]["message"], "แก้ไขเรียบร้อยแล้ว");
    EXPECT_EQ(alerts[2]["message"], "ยืนยันลบการ์ด");

    const fs::path view = folder_ / "card-view.png";
    const std::string second =
        "waitfor \"หน้าแรก\" 10000\n"
        "waitidle\n" +
        cardsFromTheSideMenu +
        "tap \"การ์ดทั้งหมด\"\n"
        "waitidle\n"
        "dump\n"
        "tap \"ชื่อบัตร : Malee's Club\"\n"
        "waitidle\n"
        "state\n"
        "screenshot \"" +
        view.string() +
        "\"\n"
        "quit\n";
    const e2e::ScriptRun secondRun = runApp(store.address(), second);
    for (const auto& fail : secondRun.at("@fail")) ADD_FAILURE() << fail;
    ASSERT_EQ(secondRun.status, 0);

    const auto listed = textsOf(secondRun.record("@dump "));
    EXPECT_EQ(countStarting(listed, "ชื่อบัตร : "), 1u) << secondRun.record("@dump ").dump();
    EXPECT_TRUE(has(listed, "ชื่อบัตร : Malee's Club"));
    EXPECT_TRUE(has(listed, "ชื่อ : สมหญิง ใจดี"));
    EXPECT_TRUE(has(listed, std::string("หมายเลขบัตร : ") + kNumber));
    EXPECT_EQ(secondRun.record("@state ")["page"], "memory_card_detail");

    e2e::Screenshot shot(view);
    ASSERT_TRUE(shot.ok());
    // The bars run down the band on the right of the turned card, in the EAN-13 the
    // number was scanned in.
    EXPECT_EQ(shot.read(ZXing::BarcodeFormat::EAN13, 200, 40, 120, 320), kNumber);
}

}  // namespace
