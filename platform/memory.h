// Global memory blocks behind small handles. A request that would take the
// blocks held past the ceiling is refused with 0, so a huge picture gets the
// program's own message instead of the kernel's out-of-memory killer.
#pragma once

#include "platform/types.h"

HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// The block's address, fixed while it stays locked; null for a bad handle.
void* GlobalLock(HGLOBAL block);
// The handle of a block from its address; 0 when no block starts there.
HGLOBAL GlobalHandle(const void* address);
BOOL GlobalUnlock(HGLOBAL block);
// Returns 0 on success, the handle itself when it names no block.
HGLOBAL GlobalFree(HGLOBAL block);

// What is held now, for leak checks.
size_t GlobalBlocksHeld();
size_t GlobalBytesHeld();

// The ceiling: by default the smaller of the machine's physical memory and the
// process's cgroup memory limit. Tests lower it; 0 restores the default.
void SetGlobalMemoryCeiling(size_t bytes);
size_t GlobalMemoryCeiling();
// The default ceiling measured afresh (it is measured once and kept): a
// cgroup file that cannot be read leaves physical memory the limit.
size_t MeasureMemoryCeiling();
