// Blocks of rows handed out to a run's parts: every row goes out exactly
// once, parts that keep pace get only the rows of their own share, and
// the share of a part that never comes is taken by the others.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "image/row_blocks.h"
#include "image/worker_pool.h"

namespace {

struct Case {
  std::size_t firstRow, endRow, rowsPerBlock;
  unsigned parts;
};

const Case kCases[] = {
    {0, 4096, 8, 15},   // a picture on all cores
    {0, 100, 8, 3},     // shares that do not end on a block
    {0, 5, 8, 15},      // fewer rows than parts: some shares empty
    {37, 997, 1, 4},    // a span that starts inside the picture, rows one by one
    {10, 10, 8, 2},     // no rows
};

// Takes blocks until every walk is done, one block per walk in turn (in
// every case above each share has as many blocks, or none), and
// records for each row which part got it (-1 for none, -2 for twice).
std::vector<int> TakeInTurn(RowBlocks& blocks, const Case& c, unsigned absent) {
  std::vector<int> owner(c.endRow, -1);
  std::vector<BlockWalk> walks;
  for (unsigned p = 0; p < c.parts; ++p) walks.push_back({p, c.parts, 0});
  for (bool any = true; any;) {
    any = false;
    for (unsigned p = 0; p < c.parts; ++p) {
      if (p == absent) continue;
      std::size_t first = 0;
      std::size_t end = 0;
      if (!TakeRowBlock(blocks, walks[p], &first, &end)) continue;
      any = true;
      EXPECT_LT(first, end);
      EXPECT_LE(end - first, c.rowsPerBlock);
      EXPECT_GE(first, c.firstRow);
      EXPECT_LE(end, c.endRow);
      for (std::size_t r = first; r < end && r < owner.size(); ++r) owner[r] = owner[r] == -1 ? static_cast<int>(p) : -2;
    }
  }
  return owner;
}

TEST(RowBlocks, PartsThatKeepPaceGetOnlyTheirOwnShareAndEveryRowOnce) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "rows " << c.firstRow << " to " << c.endRow << ", parts " << c.parts);
    RowBlocks blocks;
    StartRowBlocks(&blocks, c.firstRow, c.endRow, c.rowsPerBlock);
    const std::vector<int> owner = TakeInTurn(blocks, c, c.parts);
    // A part whose share is empty goes to the others' at once.
    const bool everyShareHasRows = c.endRow - c.firstRow >= c.parts;
    for (std::size_t r = c.firstRow; r < c.endRow; ++r) {
      ASSERT_GE(owner[r], 0) << "row " << r << (owner[r] == -2 ? " went out twice" : " never went out");
      unsigned expected = 0;
      while (r - c.firstRow >= ShareOf(c.endRow - c.firstRow, expected, c.parts).end) ++expected;
      if (everyShareHasRows) {
        ASSERT_EQ(owner[r], static_cast<int>(expected)) << "row " << r;
      }
    }
    for (std::size_t r = 0; r < c.firstRow; ++r) ASSERT_EQ(owner[r], -1) << "row " << r << " is outside the span";
  }
}

TEST(RowBlocks, TheShareOfAPartThatNeverComesIsTakenByTheOthers) {
  for (const Case& c : kCases) {
    if (c.parts < 2) continue;
    SCOPED_TRACE(testing::Message() << "rows " << c.firstRow << " to " << c.endRow << ", parts " << c.parts);
    RowBlocks blocks;
    StartRowBlocks(&blocks, c.firstRow, c.endRow, c.rowsPerBlock);
    const std::vector<int> owner = TakeInTurn(blocks, c, 1);
    for (std::size_t r = c.firstRow; r < c.endRow; ++r) {
      ASSERT_GE(owner[r], 0) << "row " << r << (owner[r] == -2 ? " went out twice" : " never went out");
      ASSERT_NE(owner[r], 1) << "row " << r;
    }
  }
}

TEST(RowBlocks, ThreadsTakeEveryRowExactlyOnceAndAgainAfterAStart) {
  constexpr std::size_t kRows = 3000;
  std::vector<std::atomic<int>> taken(kRows);
  RowBlocks blocks;
  auto run = [&](unsigned part, unsigned parts) {
    BlockWalk walk{part, parts, 0};
    std::size_t first = 0;
    std::size_t end = 0;
    while (TakeRowBlock(blocks, walk, &first, &end)) {
      for (std::size_t r = first; r < end; ++r) taken[r].fetch_add(1);
    }
  };
  for (int pass = 1; pass <= 3; ++pass) {
    StartRowBlocks(&blocks, 0, kRows, 3);
    RunInParts(0, run);
    for (std::size_t r = 0; r < kRows; ++r) ASSERT_EQ(taken[r].load(), pass) << "row " << r;
  }
  ReleaseWorkers();
}

}  // namespace
