#include "engine/heap.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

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
