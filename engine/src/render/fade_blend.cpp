/*
 * Blends a picture at one opacity over an ARGB32 image, straight in memory. paintWithAlphaFast
 * first rules out what it cannot handle, reduces the opacity to 8 bits and hands each clipped
 * rectangle to blendRows. That works on eight pixels at a time with AVX2 and finishes a row with
 * overWithMask, so the two must round alike. Each refusal comes before the first pixel is written,
 * which lets the caller paint the whole picture another way.
 */
#include "fade_blend.h"

#include "direct_target.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELORA_FADE_BLEND_AVX2 1
#endif

namespace eng::render_detail {

namespace {

// x · y / 255 rounded, as Cairo's pixel code computes it.
inline std::uint32_t mul255(std::uint32_t x, std::uint32_t y) {
    // Adding t / 256 before the last shift turns a division by 256 into one by 255: 200 · 128
    // gives t = 25728, then (25728 + 100) >> 8 = 100, where the exact value is 100.39.
    const std::uint32_t t = x * y + 0x80;
    return (t + (t >> 8)) >> 8;
}

// One pixel: (source in mask) over destination, per channel, saturated.
inline std::uint32_t overWithMask(std::uint32_t s, std::uint32_t d, std::uint32_t mask) {
    // Colours are premultiplied, so the mask scales alpha and colour alike. An opaque source at
    // mask 128 has alpha 128 and keeps 127 parts of the destination.
    const std::uint32_t keep = 255 - mul255(s >> 24, mask);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t c = mul255((s >> shift) & 0xff, mask) + mul255((d >> shift) & 0xff, keep);
        // Without the limit, a sum above 255 would carry into the next channel.
        out |= std::min<std::uint32_t>(c, 255) << shift;
    }
    return out;
}

#ifdef VELORA_FADE_BLEND_AVX2
__attribute__((target("avx2"))) inline __m256i mul255x16(__m256i a, __m256i b) {
    // Nothing overflows an unsigned 16-bit lane: the largest case is 255 · 255 + 128 = 65153, and
    // adding its upper byte, 254, gives 65407.
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(0x80));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Rows of `width` pixels; `opaqueSource` sets every source alpha to 255 (an RGB24 picture).
__attribute__((target("avx2"))) void blendRows(std::uint8_t* dst, int dstStride, const std::uint8_t* src,
                                               int srcStride, int width, int rows, std::uint32_t mask,
                                               bool opaqueSource) {
    const __m256i m = _mm256_set1_epi16(static_cast<short>(mask));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i alphaBits = _mm256_set1_epi32(opaqueSource ? static_cast<int>(0xff000000u) : 0);
    // Each pixel's alpha (16-bit lane 3 of its four) copied to its four lanes.
    const __m256i spreadAlpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7,
                                                 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const std::uint32_t alphaOr = opaqueSource ? 0xff000000u : 0;
    for (int row = 0; row < rows; ++row) {
        auto* d = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(row) * dstStride);
        const auto* s =
            reinterpret_cast<const std::uint32_t*>(src + static_cast<std::ptrdiff_t>(row) * srcStride);
        int x = 0;
        // A row of 19 pixels takes two rounds here and leaves three to the loop below, so nothing
        // is read or written past the row's width.
        for (; x + 8 <= width; x += 8) {
            const __m256i sv =
                _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x)), alphaBits);
            const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
            // Bytes widen to 16 bits for the products. Unpacking and the final pack both work
            // within 128-bit halves, so the pixels come back in their original order.
            const __m256i sLow = mul255x16(_mm256_unpacklo_epi8(sv, zero), m);
            const __m256i sHigh = mul255x16(_mm256_unpackhi_epi8(sv, zero), m);
            const __m256i keepLow = _mm256_sub_epi16(full, _mm256_shuffle_epi8(sLow, spreadAlpha));
            const __m256i keepHigh = _mm256_sub_epi16(full, _mm256_shuffle_epi8(sHigh, spreadAlpha));
            const __m256i low = _mm256_adds_epu16(sLow, mul255x16(_mm256_unpacklo_epi8(dv, zero), keepLow));
            const __m256i high =
                _mm256_adds_epu16(sHigh, mul255x16(_mm256_unpackhi_epi8(dv, zero), keepHigh));
            // The pack limits each channel to 255, as overWithMask does with min; the sums reach
            // 510 at most.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_packus_epi16(low, high));
        }
        for (; x < width; ++x) d[x] = overWithMask(s[x] | alphaOr, d[x], mask);
    }
}
#endif

}  // namespace

bool paintWithAlphaFast(cairo_t* cr, cairo_surface_t* source, int x, int y, double alpha) {
#ifdef VELORA_FADE_BLEND_AVX2
    static const bool vectorUnit = __builtin_cpu_supports("avx2");
    if (!vectorUnit || cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const cairo_format_t format = cairo_image_surface_get_format(source);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(source, &offsetX, &offsetY);
    if (offsetX != 0 || offsetY != 0) return false;
    // Cairo's opacity, as its solid mask holds it: 16 bits, of which the pixel code uses 8.
    const double clamped = std::clamp(alpha, 0.0, 1.0);
    // An alpha of 0.5 becomes 32768 in 16 bits and 128 in 8.
    const auto mask = static_cast<std::uint32_t>(static_cast<std::uint16_t>(clamped * 65535.0 + 0.5) >> 8);
    if (mask >= 255) return false;  // Cairo paints it as opaque: a plain copy, no faster here
    const auto target = directTarget(cr);
    if (!target) return false;
    // Fully transparent counts as painted. The check follows directTarget, so an unsuitable target
    // is still refused.
    if (mask == 0) return true;
    cairo_surface_flush(source);
    const std::uint8_t* src = cairo_image_surface_get_data(source);
    if (!src) return false;
    const int srcStride = cairo_image_surface_get_stride(source);
    const PixelRect placed{x, y, cairo_image_surface_get_width(source),
                           cairo_image_surface_get_height(source)};
    for (std::size_t i = 0; i < target->clip.size(); ++i) {
        const PixelRect r = target->within(i, placed);
        if (r.empty()) continue;
        // r lies inside placed, so r.x - x and r.y - y are never negative: a picture at x = -10
        // clipped at 0 is read from its column 10.
        blendRows(target->data + static_cast<std::ptrdiff_t>(r.y) * target->stride + r.x * 4, target->stride,
                  src + static_cast<std::ptrdiff_t>(r.y - y) * srcStride + (r.x - x) * 4, srcStride, r.width,
                  r.height, mask, format == CAIRO_FORMAT_RGB24);
        // Cairo does not see direct writes; without this it could go on using what it remembers of
        // the old pixels.
        cairo_surface_mark_dirty_rectangle(target->surface, r.x, r.y, r.width, r.height);
    }
    return true;
#else
    (void)cr, (void)source, (void)x, (void)y, (void)alpha;
    return false;
#endif
}

}  // namespace eng::render_detail
