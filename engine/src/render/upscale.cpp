#include "upscale.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELORA_UPSCALE_AVX2 1
#endif

namespace eng::render_detail {

namespace {

// Weights in 1/128ths, as Cairo's bilinear filter uses them.
constexpr int kWeightBits = 7;
constexpr int kWeightOne = 1 << kWeightBits;

// The two file pixels a device pixel at `device` (its index) falls between along one axis
// and the weight of the second.
struct Tap {
    int first, second, weight;
};

Tap tapFor(int device, double origin, double scale, int size) {
    // The device pixel's centre in file pixels, less half a pixel: between which centres.
    const double at = (device + 0.5 - origin) / scale - 0.5;
    const double floorAt = std::floor(at);
    const int weight = std::clamp(static_cast<int>((at - floorAt) * kWeightOne), 0, kWeightOne - 1);
    const int index = static_cast<int>(std::clamp(floorAt, -1.0, static_cast<double>(size)));
    const int first = std::clamp(index, 0, size - 1);
    const int second = std::clamp(index + 1, 0, size - 1);
    // Past an edge both taps are the edge pixel: it weighs all, its neighbour nothing.
    return {first, second, second == first ? 0 : weight};
}

// One file row blended with the next, per channel in 16 bits: top × (128 − w) + bottom × w.
void blendRowsScalar(const std::uint32_t* top, const std::uint32_t* bottom, int weight, std::uint16_t* out,
                     int from, int to, std::uint32_t alpha) {
    for (int x = from; x < to; ++x) {
        const std::uint32_t t = top[x] | alpha, b = bottom[x] | alpha;
        for (int c = 0; c < 4; ++c)
            out[x * 4 + c] = static_cast<std::uint16_t>(((t >> (8 * c)) & 0xff) * (kWeightOne - weight) +
                                                        ((b >> (8 * c)) & 0xff) * weight);
    }
}

// One device pixel from the blended row: left × (128 − w) + right × w, rounded back to 8 bits.
std::uint32_t pixelScalar(const std::uint16_t* row, const Tap& tap) {
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t v = row[tap.first * 4 + c] * std::uint32_t(kWeightOne - tap.weight) +
                                row[tap.second * 4 + c] * std::uint32_t(tap.weight);
        out |= ((v + (1u << (2 * kWeightBits - 1))) >> (2 * kWeightBits)) << (8 * c);
    }
    return out;
}

#ifdef VELORA_UPSCALE_AVX2
__attribute__((target("avx2"))) void blendRowsAvx2(const std::uint32_t* top, const std::uint32_t* bottom,
                                                   int weight, std::uint16_t* out, int from, int to,
                                                   std::uint32_t alpha) {
    const __m256i wTop = _mm256_set1_epi16(static_cast<short>(kWeightOne - weight));
    const __m256i wBottom = _mm256_set1_epi16(static_cast<short>(weight));
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(alpha));
    int x = from;
    for (; x + 4 <= to; x += 4) {
        const __m256i t = _mm256_cvtepu8_epi16(
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x)), alphaBits));
        const __m256i b = _mm256_cvtepu8_epi16(
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x)), alphaBits));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 4),
                            _mm256_add_epi16(_mm256_mullo_epi16(t, wTop), _mm256_mullo_epi16(b, wBottom)));
    }
    blendRowsScalar(top, bottom, weight, out, x, to, alpha);
}

// Four device pixels a step: each takes its two blended file pixels (adjacent, 16 bytes;
// at a padded edge the second weighs nothing), pairs their channels and weighs them in one
// multiply-add.
__attribute__((target("avx2"))) void pixelsAvx2(const std::uint16_t* row, const Tap* taps, const int* weights,
                                                std::uint32_t* out, int cols) {
    // [l0 l1 l2 l3 r0 r1 r2 r3] (16-bit) to [l0 r0 l1 r1 l2 r2 l3 r3].
    const __m256i pairUp = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9,
                                            2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    const __m256i half = _mm256_set1_epi32(1 << (2 * kWeightBits - 1));
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    for (; x + 4 <= cols; x += 4) {
        const auto at = [&](int i) { return reinterpret_cast<const __m128i*>(row + taps[x + i].first * 4); };
        __m256i a = _mm256_loadu2_m128i(at(1), at(0));
        __m256i b = _mm256_loadu2_m128i(at(3), at(2));
        const __m256i wa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + x * 4));
        const __m256i wb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + x * 4 + 8));
        a = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(a, pairUp), wa), half),
                              2 * kWeightBits);
        b = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(b, pairUp), wb), half),
                              2 * kWeightBits);
        // [p0 | p1] and [p2 | p3] as 32-bit channels, down to bytes: [p0 p2 p0 p2 | p1 p3 p1 p3].
        const __m256i words = _mm256_packus_epi32(a, b);
        const __m256i bytes = _mm256_packus_epi16(words, words);
        const __m256i inOrder = _mm256_permutevar8x32_epi32(bytes, order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm256_castsi256_si128(inOrder));
    }
    for (; x < cols; ++x) out[x] = pixelScalar(row, taps[x]);
}
#endif

// The columns' taps of one placement: a frame asks for the same columns strip after strip,
// so the last ones asked for are kept (on the thread that draws).
struct Columns {
    double originX = 0, scaleX = 0;
    int left = 0, cols = -1, width = 0;
    std::vector<Tap> taps;
    // Per column its weights (128 − w, w) as 16-bit pairs, once for each of its four channels.
    std::vector<int> weights;
    int firstUsed = 0, lastUsed = 0;
};

const Columns& columnsFor(const UpscalePlacement& place, int left, int cols, int width) {
    thread_local Columns kept;
    if (kept.originX == place.originX && kept.scaleX == place.scaleX && kept.left == left &&
        kept.cols == cols && kept.width == width)
        return kept;
    kept.originX = place.originX;
    kept.scaleX = place.scaleX;
    kept.left = left;
    kept.cols = cols;
    kept.width = width;
    kept.taps.resize(static_cast<std::size_t>(cols));
    kept.weights.resize(static_cast<std::size_t>(cols) * 4);
    kept.firstUsed = width;
    kept.lastUsed = 0;
    for (int x = 0; x < cols; ++x) {
        const Tap tap = tapFor(left + x, place.originX, place.scaleX, width);
        kept.taps[x] = tap;
        std::fill_n(kept.weights.begin() + x * 4, 4, (kWeightOne - tap.weight) | (tap.weight << 16));
        kept.firstUsed = std::min(kept.firstUsed, tap.first);
        kept.lastUsed = std::max(kept.lastUsed, tap.second);
    }
    return kept;
}

bool hasAvx2() {
#ifdef VELORA_UPSCALE_AVX2
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

}  // namespace

std::optional<UpscalePlacement> upscalePlacement(cairo_surface_t* picture, const Matrix& m, const Rect& box,
                                                 int pw, int ph) {
    if (!picture || cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE || pw <= 0 || ph <= 0)
        return std::nullopt;
    const cairo_format_t format = cairo_image_surface_get_format(picture);
    if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) ||
        cairo_image_surface_get_width(picture) != pw || cairo_image_surface_get_height(picture) != ph)
        return std::nullopt;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(picture, &offsetX, &offsetY);
    if (offsetX != 0 || offsetY != 0) return std::nullopt;
    if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0)) return std::nullopt;
    UpscalePlacement place{m.a * box.x + m.tx, m.d * box.y + m.ty, m.a * box.width / pw,
                           m.d * box.height / ph};
    // Enlarged on both axes: a picture drawn smaller is averaged over more than two pixels.
    if (!(place.scaleX >= 1) || !(place.scaleY >= 1) || !std::isfinite(place.originX) ||
        !std::isfinite(place.originY))
        return std::nullopt;
    return place;
}

void upscaleInto(cairo_surface_t* picture, const UpscalePlacement& place, std::uint8_t* out, int outStride,
                 int left, int top, int cols, int rows) {
    if (cols <= 0 || rows <= 0) return;
    cairo_surface_flush(picture);
    const std::uint8_t* data = cairo_image_surface_get_data(picture);
    if (!data) return;
    const int stride = cairo_image_surface_get_stride(picture);
    const int pw = cairo_image_surface_get_width(picture), ph = cairo_image_surface_get_height(picture);
    const std::uint32_t alpha =
        cairo_image_surface_get_format(picture) == CAIRO_FORMAT_RGB24 ? 0xff000000u : 0;
    const int width = pw;

    const Columns& columns = columnsFor(place, left, cols, width);
    const std::vector<Tap>& taps = columns.taps;
    const std::vector<int>& weights = columns.weights;
    const int firstUsed = columns.firstUsed, lastUsed = columns.lastUsed;
    std::vector<std::uint16_t> blended(static_cast<std::size_t>(width) * 4 + 8);
    const bool vector = hasAvx2();
    for (int y = 0; y < rows; ++y) {
        const Tap row = tapFor(top + y, place.originY, place.scaleY, ph);
        const auto* upper =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row.first) * stride);
        const auto* lower =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row.second) * stride);
        auto* dst = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * outStride);
#ifdef VELORA_UPSCALE_AVX2
        if (vector) {
            blendRowsAvx2(upper, lower, row.weight, blended.data(), firstUsed, lastUsed + 1, alpha);
            pixelsAvx2(blended.data(), taps.data(), weights.data(), dst, cols);
            continue;
        }
#endif
        (void)vector;
        blendRowsScalar(upper, lower, row.weight, blended.data(), firstUsed, lastUsed + 1, alpha);
        for (int x = 0; x < cols; ++x) dst[x] = pixelScalar(blended.data(), taps[x]);
    }
}

}  // namespace eng::render_detail
