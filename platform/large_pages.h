// Advice to the kernel about a large block before it is first touched, and
// its pages had ahead of use.
#pragma once

#include <cstddef>

// Asks for huge pages on the whole 2 MB pages inside the block, where the
// kernel grants them on request; fewer, larger page faults when the block is
// first written. Costs nothing and changes nothing where they are not had.
void PreferLargePages(void* address, std::size_t bytes);

// Has the kernel give [address, address + bytes) its pages now, on the
// calling thread, without writing to them: memory already there keeps its
// bytes, so threads may do this while others write. Where the kernel cannot
// (before Linux 5.14), the pages come on first use as before.
void PrefaultPages(void* address, std::size_t bytes);
