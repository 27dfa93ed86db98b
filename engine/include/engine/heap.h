// Giving freed heap memory back to the system. The C library keeps what a program frees
// for its next allocations, and after a big list or reply that can be tens of megabytes
// that the process holds on to while it idles.
#pragma once

namespace eng {

// Returns the free heap pages to the system (where the C library can).
void giveBackFreedMemory();

}  // namespace eng
