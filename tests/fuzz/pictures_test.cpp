// The picture fuzzer: picture bombs, cut-off and corrupt files, then mutations of real
// PNG, JPEG and GIF files (sizes in their headers rewritten, bytes flipped, cut off, bytes
// inserted), fed to every decoder the app has: the picture decoder itself, the renderer's
// picture cache, a web page's pictures and the scanner's image files. A crash, a sanitizer
// report, or a picture decoded past the picture limit fails it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../engine/support/picture_bombs.h"
#include "engine/console.h"
#include "engine/fake_http.h"
#include "engine/files.h"
#include "engine/image_cache.h"
#include "engine/loop.h"
#include "engine/picture_decode.h"
#include "engine/scanner.h"
#include "engine/webview.h"
#include "fuzz_rounds.h"

namespace velora::fuzz {
namespace {

// Small enough that a mutated picture within it decodes in a moment under the sanitizers.
const eng::PictureLimits kLimits{512 * 512};

// Feeds one target its pictures: in an untimed run first each corpus entry in order, then
// mutations of the seeds; in a timed run mutations only. The bytes are kept in the shared lastFed
// rather than in the object, so the record printed when a sanitizer kills the run holds the very
// picture being decoded. Only one source can therefore be in use at a time.
class PictureSource {
public:
    // The target's name is mixed into the seed, so targets sharing one run seed still get
    // different mutations, and the same seed and name give the same sequence.
    explicit PictureSource(const std::string& target) : rng_(runSeed() ^ std::hash<std::string>{}(target)) {
        lastFed = {target, "picture", 0, {}};
        for (auto& c : picture_bombs::bombs()) corpus_.push_back(std::move(c.bytes));
        for (auto& c : picture_bombs::broken()) corpus_.push_back(std::move(c.bytes));
        // Well-formed small files next to ones with huge sides: 23000 x 23000 is 529,000,000
        // pixels against a limit of 262,144. Mutations start from these only, while the corpus
        // also replays them unchanged.
        seeds_ = {picture_bombs::pngFile(64, 48), picture_bombs::jpegFile(64, 48),
                  picture_bombs::gifFile(64, 48), picture_bombs::pngFile(23000, 23000, false),
                  picture_bombs::jpegBomb(65000, 65000)};
        for (const auto& s : seeds_) corpus_.push_back(s);
    }

    // Must be called before each use of picture(), and its result checked: when it returns false a
    // fresh mutation has been stored but is not meant to be used.
    bool nextRound(const Budget& budget) {
        ++round_;
        lastFed.round = round_;
        // index_ starts at -1, so the pre-increment below makes the first round entry 0.
        if (!budget.timed() && index_ + 1 < static_cast<long>(corpus_.size())) {
            lastFed.reply.body = corpus_[static_cast<std::size_t>(++index_)];
            return true;
        }
        // Parks the index past the end, so no later round goes back to the corpus.
        index_ = static_cast<long>(corpus_.size());
        lastFed.reply.body = mutated();
        // Corpus rounds are subtracted so that they don't use up the mutation allowance: with 30
        // entries, round 31 counts as mutation 1. A timed budget ignores both numbers and looks at
        // the clock.
        return budget.more(round_ - static_cast<long>(corpus_.size()), kSuiteRounds * 5);
    }
    // A reference into lastFed, so the next nextRound() replaces what it shows.
    const std::string& picture() const { return lastFed.reply.body; }
    long round() const { return round_; }

private:
    // Uniform over 0 to n - 1. Zero needs its own answer because n - 1 would wrap round to the
    // largest size_t.
    std::size_t pick(std::size_t n) {
        return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_) : 0;
    }
    // Half the sides come from the edge values, half from 0 to 1023. 511, 512 and 513 straddle the
    // limit: 512 x 512 is exactly 262,144 pixels, 513 x 512 is 262,656.
    std::uint32_t side() {
        const std::uint32_t sides[] = {0, 1, 2, 511, 512, 513, 4096, 23000, 65535, 0x7fffffff, 0xffffffff};
        return pick(2) ? sides[pick(std::size(sides))] : static_cast<std::uint32_t>(pick(1024));
    }
    // Writes big-endian, as PNG stores its sizes. A field that no longer fits, because an earlier
    // step cut the file, is left alone.
    void put32(std::string& b, std::size_t at, std::uint32_t v) {
        if (at + 4 > b.size()) return;
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
    }
    // Keeps the low 16 bits only, so 0xffffffff becomes 65535. 23000 (0x59d8) is written as 59 d8
    // for JPEG, or d8 59 when little, for GIF.
    void put16(std::string& b, std::size_t at, std::uint32_t v, bool little = false) {
        if (at + 2 > b.size()) return;
        b[at + (little ? 1 : 0)] = static_cast<char>(v >> 8);
        b[at + (little ? 0 : 1)] = static_cast<char>(v);
    }

    std::string mutated() {
        std::string b = seeds_[pick(seeds_.size())];
        const int steps = 1 + static_cast<int>(pick(3));
        // One to three mutations are stacked. A cut can leave nothing, and the loop then stops
        // because the cases below read b[0] and index into b; the empty string is still returned
        // as a picture.
        for (int s = 0; s < steps && !b.empty(); ++s) {
            switch (pick(6)) {
                case 0:  // the size in the header rewritten
                    if (b[0] == '\x89') {
                        // Width and height follow the 8-byte signature and the header chunk's
                        // 4-byte length and 4-byte type. The chunk's checksum is not recomputed.
                        put32(b, 16, side());
                        put32(b, 20, side());
                    } else if (b[0] == 'G') {
                        put16(b, 6, side(), true);
                        put16(b, 8, side(), true);
                    } else if (auto sof = b.find("\xff\xc0"); sof != std::string::npos) {
                        // After the two marker bytes come a 2-byte segment length and a 1-byte
                        // precision, so height is at +5 and width at +7.
                        put16(b, sof + 5, side());
                        put16(b, sof + 7, side());
                    }
                    break;
                case 1:  // cut off
                    // The new length is at most size - 1, so at least one byte is always lost.
                    b.resize(pick(b.size()));
                    break;
                case 2:  // a flipped byte, mostly in the header
                    // One bit of one byte changes. Half the time the byte is among the first 64,
                    // and the min keeps the index inside shorter files.
                    b[pick(std::min<std::size_t>(b.size(), pick(2) ? 64 : b.size()))] ^=
                        static_cast<char>(1u << pick(8));
                    break;
                case 3: {  // bytes inserted
                    std::string junk(pick(64), '\0');
                    for (auto& c : junk) c = static_cast<char>(pick(256));
                    // The segment claims 65535 bytes, while at most 63 bytes of junk follow before
                    // the picture's own bytes resume.
                    if (pick(2)) junk = std::string("\xff\xe1\xff\xff", 4) + junk;  // a runaway segment
                    b.insert(pick(b.size() + 1), junk);
                    break;
                }
                case 4:  // a slice repeated
                {
                    const std::size_t from = pick(b.size());
                    // substr clamps at the end and returns a copy, so inserting a piece of b into
                    // b is sound. The + 1 lets the slice land after the last byte.
                    b.insert(pick(b.size() + 1), b.substr(from, pick(256)));
                    break;
                }
                default:  // another picture's bytes after this one's start
                    b = b.substr(0, pick(b.size())) + seeds_[pick(seeds_.size())];
                    break;
            }
        }
        return b;
    }

    std::mt19937_64 rng_;
    std::vector<std::string> seeds_;
    std::vector<std::string> corpus_;
    long index_ = -1;
    long round_ = 0;
};

// Whatever the bytes, a decoded picture is within the limit and its header said so.
void expectWithinLimit(const std::string& bytes, cairo_surface_t* surface) {
    if (!surface) return;
    // Widened before multiplying, since the product of two int sides could overflow.
    const auto pixels = std::uint64_t(cairo_image_surface_get_width(surface)) *
                        std::uint64_t(cairo_image_surface_get_height(surface));
    EXPECT_LE(pixels, kLimits.maxPixels);
    const auto header = eng::readPictureHeader(bytes);
    // Leaves only this helper when it fails; the caller's round goes on. The header is
    // dereferenced next, so it has to exist.
    ASSERT_TRUE(header);
    EXPECT_EQ(header->pixels(), pixels);
}

TEST(PictureFuzz, TheDecoderAndTheCache) {
    eng::console::Capture console;
    const auto folder =
        std::filesystem::temp_directory_path() / ("velora-picture-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    eng::ImageCache cache(eng::directoryResolver(folder));
    cache.setPictureLimits(&kLimits);
    PictureSource source("picture decoder and cache");
    const Budget budget;
    while (source.nextRound(budget)) {
        console.clear();
        const std::string& bytes = source.picture();
        cairo_surface_t* decoded = eng::decodePictureBytes(bytes, kLimits);
        expectWithinLimit(bytes, decoded);
        const bool surface = decoded != nullptr;
        if (decoded) cairo_surface_destroy(decoded);
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the cache and the usability check read it.
        std::ofstream(folder / "picture.png", std::ios::binary | std::ios::trunc) << bytes;
        // Every round reuses the same file name, so a picture cached in the round before must not
        // answer for this one.
        cache.clear();
        if (auto picture = cache.load("picture.png", eng::BaseDir::Resource)) {
            EXPECT_LE(std::uint64_t(picture->pixelWidth()) * std::uint64_t(picture->pixelHeight()),
                      kLimits.maxPixels)
                << "round " << source.round();
        }
        // Usable is judged by the header alone: whatever decodes is usable.
        const auto header = eng::readPictureHeader(bytes);
        // This holds one way only: a PNG cut off after a good 64 x 48 header is usable by this
        // rule yet may not decode. A GIF never counts as usable, so the check below also fails if
        // one decodes.
        const bool usable = header && header->format != eng::PictureFormat::Gif &&
                            eng::pictureRefusal(*header, kLimits).empty();
        EXPECT_EQ(eng::pictureFileUsable(folder / "picture.png", kLimits), usable)
            << "round " << source.round();
        if (surface) {
            EXPECT_TRUE(usable) << "round " << source.round();
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(PictureFuzz, TheScannersImageFiles) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("velora-scan-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    eng::DesktopScanner scanner;
    scanner.setPictureLimits(&kLimits);
    PictureSource source("scanner image files");
    const Budget budget;
    while (source.nextRound(budget)) {
        std::ofstream(folder / "scan.jpg", std::ios::binary | std::ios::trunc) << source.picture();
        int heard = 0;
        // The scan is opened anew with a counter local to the round, so exactly one result is
        // demanded for each picture, readable or not.
        scanner.open({"", {}, {}}, [&](const eng::ScanResult&) { ++heard; });
        EXPECT_TRUE(scanner.answerImage(folder / "scan.jpg"));
        EXPECT_EQ(heard, 1) << "round " << source.round();
    }
    std::filesystem::remove_all(folder);
}

TEST(PictureFuzz, AWebPagesPictures) {
    eng::console::Capture console;
    eng::ManualClock clock;
    eng::Loop loop(clock);
    const auto folder =
        std::filesystem::temp_directory_path() / ("velora-web-fuzz-" + std::to_string(::getpid()));
    eng::Files files(folder);
    eng::FakeHttpClient http(loop, &files);
    eng::Group root;
    PictureSource source("web page pictures");
    const Budget budget;
    while (source.nextRound(budget)) {
        console.clear();
        root.clear();  // a view fetches a bounded number of pictures in its life
        auto* view = root.add<eng::WebView>(loop, http, files, 320, 400);
        view->setPictureLimits(&kLimits);
        // The round number makes the address new each time, so the lookup below and the final url
        // check can't match an earlier round's page.
        const std::string page = "http://store.test/p" + std::to_string(source.round()) + ".html";
        view->request(page);
        loop.advance(0);
        const eng::FakeRequest* req = http.findByUrl(page, true);
        ASSERT_NE(req, nullptr);
        http.answer(req->id, "<body><p>รูป</p><img src=\"a" + std::to_string(source.round()) +
                                 ".png\"><img src=\"b.png\" width=\"20\"></body>");
        loop.advance(0);
        // Both images on the page receive the same bytes, one laid out at its own size and one
        // with a width of 20.
        for (const eng::FakeRequest* r : http.pendingRequests())
            if (r->isDownload) http.answerDownload(r->id, source.picture());
        loop.advance(0);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 400);
        cairo_t* cr = cairo_create(s);
        // The drawn pixels are not compared; painting is there to run the drawing code on whatever
        // the pictures became.
        view->draw()(cr, 320, 400);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        EXPECT_EQ(view->url(), page) << "round " << source.round();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velora::fuzz
