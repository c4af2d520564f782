// Blocks of a run's rows handed out to its parts. Each part owns an equal
// share of the rows in order, the share the load touched first on its
// thread, and takes its own blocks first; a part out of blocks goes on with
// the next blocks of the others. A picture rendered again thus has nearly
// every row on the core that had it last time, whose caches and memory may
// still hold it, while a part held up is not waited for.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "image/worker_pool.h"

// Blocks of about this many pixels, so that parts that meet costly rows do
// not hold the others up.
constexpr std::size_t kPixelsPerRowBlock = std::size_t{1} << 15;
constexpr std::size_t RowsPerBlock(std::size_t width) {
  return std::max<std::size_t>(1, kPixelsPerRowBlock / std::max<std::size_t>(1, width));
}

struct RowBlocks {
  std::size_t firstRow;
  std::size_t endRow;
  std::size_t rowsPerBlock;
  // How many blocks of each part's share were taken, each on a cache line
  // of its own so that owners do not slow one another.
  struct alignas(64) Taken {
    std::atomic<std::size_t> count{0};
  } taken[kMaxParts];
};

// Rows [firstRow, endRow) in blocks of rowsPerBlock (at least 1), none taken.
void StartRowBlocks(RowBlocks* blocks, std::size_t firstRow, std::size_t endRow, std::size_t rowsPerBlock);

// One part's way through the shares: its own first, then the others' in turn.
struct BlockWalk {
  unsigned part;
  unsigned parts;
  unsigned turn;
};

// The rows [*first, *end) of the walk's next block; false once every
// share is taken. Every row is in exactly one block that some walk gets.
bool TakeRowBlock(RowBlocks& blocks, BlockWalk& walk, std::size_t* first, std::size_t* end);
