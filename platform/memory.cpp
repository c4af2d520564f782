/*
 * Hands out malloc blocks by handle and keeps running totals that each new request is checked
 * against. GlobalAlloc adds a record to the pool, the later calls find it again by handle, and
 * GlobalFree takes back the memory, the record and its share of the totals together. The ceiling
 * is the override when one is set, otherwise a measurement made at first need. Pool and totals are
 * plain globals without a lock.
 */
#include "platform/memory.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "platform/handle_pool.h"
#include "platform/syscalls.h"

namespace {

struct Block {
  void* address = nullptr;
  size_t bytes = 0;
  int locks = 0;
};

// Up to 1023 blocks at once.
HandlePool<HGLOBAL, Block, 10> gBlocks;
size_t gBytesHeld = 0;
size_t gBlocksHeld = 0;
size_t gCeilingOverride = 0;

size_t ReadCgroupLimit() {
  const char* files[] = {"/sys/fs/cgroup/memory.max",
                         "/sys/fs/cgroup/memory/memory.limit_in_bytes"};
  for (const char* name : files) {
    std::FILE* f = gSystemCalls.fopen(name, "r");
    if (!f) continue;
    char text[64] = {};
    bool got = gSystemCalls.fgets(text, sizeof text, f) != nullptr;
    gSystemCalls.fclose(f);
    // The word max stands for no limit, so the next file is tried.
    if (!got || std::strncmp(text, "max", 3) == 0) continue;
    unsigned long long limit = 0;
    if (std::sscanf(text, "%llu", &limit) == 1 && limit > 0) return static_cast<size_t>(limit);
  }
  return 0;
}

size_t DefaultCeiling() {
  static const size_t ceiling = MeasureMemoryCeiling();
  return ceiling;
}

}  // namespace

size_t MeasureMemoryCeiling() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  // If sysconf cannot tell, SIZE_MAX lets any smaller cgroup limit win.
  size_t physical = (pages > 0 && pageSize > 0)
                        ? static_cast<size_t>(pages) * static_cast<size_t>(pageSize)
                        : SIZE_MAX;
  size_t cgroup = ReadCgroupLimit();
  return (cgroup != 0 && cgroup < physical) ? cgroup : physical;
}

namespace {

Block* Find(HGLOBAL handle) { return gBlocks.Find(handle); }

}  // namespace

HGLOBAL GlobalAlloc(UINT /*flags*/, size_t bytes) {
  size_t ceiling = GlobalMemoryCeiling();
  // Subtracting avoids a sum that could wrap: with a ceiling of 100 and 70 held, 30 more passes
  // and 31 is refused.
  if (bytes > ceiling || gBytesHeld > ceiling - bytes) return 0;
  // malloc of nothing may give null; every block has at least one byte.
  void* address = gSystemCalls.malloc(bytes == 0 ? 1 : bytes);
  if (address == nullptr) return 0;
  const HGLOBAL handle = gBlocks.Add(Block{address, bytes, 0});
  // The pool is full: the memory goes back before the totals count it.
  if (!handle) {
    gSystemCalls.free(address);
    return 0;
  }
  gBytesHeld += bytes;
  ++gBlocksHeld;
  return handle;
}

void* GlobalLock(HGLOBAL handle) {
  Block* block = Find(handle);
  if (!block) return nullptr;
  ++block->locks;
  return block->address;
}

HGLOBAL GlobalHandle(const void* address) {
  if (address == nullptr) return 0;
  return gBlocks.FindIf([address](const Block& block) { return block.address == address; });
}

BOOL GlobalUnlock(HGLOBAL handle) {
  Block* block = Find(handle);
  // After two locks the first unlock gives TRUE and the second FALSE, as does one too many.
  if (!block || block->locks == 0) return FALSE;
  --block->locks;
  return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  Block* block = Find(handle);
  if (!block) return handle;
  gSystemCalls.free(block->address);
  gBytesHeld -= block->bytes;
  --gBlocksHeld;
  // Comes last, since Remove resets the record whose address and size are read above.
  gBlocks.Remove(handle);
  return 0;
}

size_t GlobalBlocksHeld() { return gBlocksHeld; }
size_t GlobalBytesHeld() { return gBytesHeld; }

void SetGlobalMemoryCeiling(size_t bytes) { gCeilingOverride = bytes; }
size_t GlobalMemoryCeiling() { return gCeilingOverride != 0 ? gCeilingOverride : DefaultCeiling(); }
