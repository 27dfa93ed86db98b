#include "frame_memory.h"

#include <cstddef>
#include <cstdint>

#include <sys/mman.h>

namespace eng::render_detail {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

struct FrameMemory {
    void* mapping = nullptr;
    std::size_t length = 0;
};

const cairo_user_data_key_t kFrameMemoryKey{};

void giveBack(void* data) {
    auto* memory = static_cast<FrameMemory*>(data);
    munmap(memory->mapping, memory->length);
    delete memory;
}

}  // namespace

cairo_surface_t* createFrameSurface(int width, int height) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (width <= 0 || height <= 0 || stride <= 0)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
#ifdef MADV_HUGEPAGE
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    // Whole large pages, from a boundary: the mapping is one page longer so that one can be
    // found inside it. A frame of 1080 x 1920 fills four of them to 97 %.
    const std::size_t pages = (bytes + kLargePage - 1) / kLargePage;
    const std::size_t length = (pages + 1) * kLargePage;
    void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping != MAP_FAILED) {
        const auto start = (reinterpret_cast<std::uintptr_t>(mapping) + kLargePage - 1) & ~(kLargePage - 1);
        auto* pixels = reinterpret_cast<unsigned char*>(start);
        // Only the pages the frame uses are asked for in large pages; an unused edge of the
        // mapping is never touched and costs nothing.
        madvise(pixels, pages * kLargePage, MADV_HUGEPAGE);
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
        auto* memory = new FrameMemory{mapping, length};
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
            cairo_surface_set_user_data(surface, &kFrameMemoryKey, memory, giveBack) == CAIRO_STATUS_SUCCESS)
            return surface;
        cairo_surface_destroy(surface);
        giveBack(memory);
    }
#endif
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

}  // namespace eng::render_detail
