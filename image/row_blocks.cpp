#include "image/row_blocks.h"

#include <algorithm>

void StartRowBlocks(RowBlocks* blocks, std::size_t firstRow, std::size_t endRow, std::size_t rowsPerBlock) {
  blocks->firstRow = firstRow;
  blocks->endRow = std::max(firstRow, endRow);
  blocks->rowsPerBlock = std::max<std::size_t>(1, rowsPerBlock);
  for (RowBlocks::Taken& taken : blocks->taken) taken.count.store(0, std::memory_order_relaxed);
}

bool TakeRowBlock(RowBlocks& blocks, BlockWalk& walk, std::size_t* first, std::size_t* end) {
  for (; walk.turn < walk.parts; ++walk.turn) {
    const unsigned owner = (walk.part + walk.turn) % walk.parts;
    const Share share = ShareOf(blocks.endRow - blocks.firstRow, owner, walk.parts);
    const std::size_t taken = blocks.taken[owner].count.fetch_add(1, std::memory_order_relaxed);
    // An owner's count only grows past its share by one for each walk that
    // finds it empty, so the product stays far from overflowing.
    const std::size_t row = share.begin + taken * blocks.rowsPerBlock;
    if (row < share.end) {
      *first = blocks.firstRow + row;
      *end = blocks.firstRow + std::min(share.end, row + blocks.rowsPerBlock);
      return true;
    }
  }
  return false;
}
