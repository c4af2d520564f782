// Advice to the kernel about a large block before it is first touched.
#pragma once

#include <cstddef>

// Asks for huge pages on the whole 2 MB pages inside the block, where the
// kernel grants them on request; fewer, larger page faults when the block is
// first written. Costs nothing and changes nothing where they are not had.
void PreferLargePages(void* address, std::size_t bytes);
