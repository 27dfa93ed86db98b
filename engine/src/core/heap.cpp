#include "engine/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

void giveBackFreedMemory() {
#if defined(__GLIBC__)
    // Also the free pages inside the heap, not only its top.
    malloc_trim(0);
#endif
}

}  // namespace eng
