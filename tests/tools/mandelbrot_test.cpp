// The escape counts behind quorvel-dwells and their rank scaling.
#include <gtest/gtest.h>

#include <random>

#include "tools/mandelbrot.h"
#include "tools/rank_scale.h"

namespace {

TEST(EscapeCount, CountsTheStepThatLeavesTheCircle) {
  struct Case { double x, y; std::int32_t iterations, expected; };
  // Step 1 is c itself, and the result is the first step whose squared distance from 0 exceeds 4.
  // A result of 0 means no escape within the limit.
  const Case cases[] = {
      {2, 2, 100, 1},       // |c|^2 = 8 at once
      {1, 0, 100, 3},       // 1, 2, 5: |2| is on the circle, not outside
      {0, 0, 100, 0},       // the center of the cardioid
      {-1, 0, 100, 0},      // the period-2 bulb
      {-2, 0, 1000, 0},     // the tip stays on the circle for ever
      {0.3, 0.5, 3, 0},     // would escape later than the limit allows
      {-0.75, 0.1, 1000, 33},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EscapeCount(c.x, c.y, c.iterations), c.expected) << c.x << "," << c.y;
}

TEST(EscapeCount, SlowEscapeJustOutsideTheCusp) {
  // The cusp lies at 0.25. At a small distance d to its right the escape takes about pi / sqrt(d)
  // steps, here pi / 0.1 or about 31, so the bounds leave room on both sides.
  std::int32_t n = EscapeCount(0.26, 0, 10000);
  EXPECT_GT(n, 20);
  EXPECT_LT(n, 40);
}

TEST(ComputeEscapeCounts, StoresColumnsFromTheLeftEachFromTheTop) {
  // Pixel size 1: columns at x = -1, 0, 1 and rows at y = 1.5 (top), 0.5.
  MandelbrotView view = {3, 2, 0, 1, 3, 50};
  std::vector<std::int32_t> counts = ComputeEscapeCounts(view, 1);
  ASSERT_EQ(counts.size(), 6u);
  const double xs[] = {-1, 0, 1}, ys[] = {1.5, 0.5};
  for (int x = 0; x < 3; ++x)
    for (int row = 0; row < 2; ++row)
      EXPECT_EQ(counts[x * 2 + row], EscapeCount(xs[x], ys[row], 50)) << x << "," << row;
  // Guards the test itself: with equal values, a column stored upside down would pass. Here 1.5i
  // leaves at step 2 (-2.25 + 1.5i), while 0.5i never leaves and gives 0.
  EXPECT_NE(counts[2], counts[3]) << "top and bottom of column 1 should differ";
}

TEST(ComputeEscapeCounts, ThreadsGiveTheSameMatrixAndProgressEnds) {
  // Neither 97 nor 41 is a multiple of 7, so seven threads can't get equal shares of columns or
  // rows.
  MandelbrotView view = {97, 41, -0.7453, 0.1127, 0.02, 300};
  std::vector<std::int32_t> one = ComputeEscapeCounts(view, 1);
  double lastDone = 0;
  int calls = 0;
  // The callback changes plain variables without a lock, so ComputeEscapeCounts must not run it on
  // two threads at once.
  std::vector<std::int32_t> many = ComputeEscapeCounts(view, 7, [&](double done) {
    EXPECT_GE(done, 0.0);
    // The largest value is kept, so the test doesn't depend on the reports arriving in rising
    // order.
    lastDone = std::max(lastDone, done);
    ++calls;
  });
  EXPECT_EQ(one, many);
  EXPECT_GT(calls, 0);
  EXPECT_DOUBLE_EQ(lastDone, 1.0);
}

TEST(ComputeEscapeCounts, EmptyViewGivesNothing) {
  MandelbrotView view = {0, 10, 0, 0, 1, 10};
  EXPECT_TRUE(ComputeEscapeCounts(view, 0).empty());
}

TEST(AutomaticIterations, GrowsWithTheZoom) {
  // The argument is the width of the view, so a smaller one is a deeper zoom. Beyond the floor of
  // 256, just the order is fixed, not the exact limits.
  EXPECT_GE(AutomaticIterations(3.5), 256);
  EXPECT_LT(AutomaticIterations(3.5), AutomaticIterations(0.01));
  EXPECT_LT(AutomaticIterations(0.01), AutomaticIterations(1e-6));
}

// A slow but plain reference for RankScale: it compares each positive value with the whole list
// and leaves zero and negative values as they are.
std::vector<std::int32_t> RanksByCounting(const std::vector<std::int32_t>& values) {
  std::vector<std::int32_t> ranks = values;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] <= 0) continue;
    std::int32_t smaller = 0;
    for (std::int32_t v : values) smaller += v > 0 && v < values[i];
    ranks[i] = 1 + smaller;
  }
  return ranks;
}

TEST(RankScale, RankIsOnePlusTheCountOfSmallerEscapes) {
  struct Case { std::vector<std::int32_t> values, expected; };
  // In the first case the positive values are 3, 1, 3 and 7. Each 3 has one smaller value and gets
  // rank 2; 7 has three and gets 4, so equal values share a rank and the next rank skips.
  const std::vector<Case> cases = {
      {{3, 0, 1, 3, 7, -5}, {2, 0, 1, 2, 4, -5}},
      {{0, 0, 0}, {0, 0, 0}},
      {{5}, {1}},
      // Counts far above the number of values take the sorting path.
      {{2000000000, 5, 5, 1999999999, 0}, {4, 1, 1, 3, 0}},
      {{INT32_MAX, INT32_MIN, 1}, {2, INT32_MIN, 1}},
  };
  for (const Case& c : cases) {
    // RankScale works in place, so it gets a copy of the case's values.
    std::vector<std::int32_t> values = c.values;
    RankScale(values.data(), values.size());
    EXPECT_EQ(values, c.expected);
  }
}

TEST(RankScale, MatchesCountingOnRandomValuesOfEveryRange) {
  std::mt19937 random(7);
  // With 257 values, ranges 1 and 10 force many ties, 300 lies near the number of values, and the
  // last two lie far above it, where the sorting path is taken. Starting at -3 mixes in values
  // that must stay unchanged.
  for (std::int32_t range : {1, 10, 300, 1 << 22, INT32_MAX}) {
    std::uniform_int_distribution<std::int32_t> pick(-3, range);
    std::vector<std::int32_t> values(257);
    for (std::int32_t& v : values) v = pick(random);
    std::vector<std::int32_t> expected = RanksByCounting(values);
    RankScale(values.data(), values.size());
    EXPECT_EQ(values, expected) << "range " << range;
  }
}

}  // namespace
