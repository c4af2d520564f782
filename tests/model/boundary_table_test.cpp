// The default table, the threshold rules and the editing operations at their
// limits.
#include "model/boundary_table.h"
#include "tests/support/table_expectations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The table operations are called on tables in memory, mostly the default one with records at 0,
// 0.5 and 1, and the results are compared with values worked out by hand. Operations change the
// table in place and return false when they refuse, in which case nothing may have moved.
// Fractions are floats but nudging counts them in truncated thousandths, so several expected
// values depend on a float lying just below its decimal. Each test builds its own table, so they
// can run in any order.
constexpr Rgb kGray = {128, 128, 128};
constexpr Rgb kLightGray = {192, 192, 192};

BoundaryTable DefaultTable(std::uint32_t pixelCount) {
  BoundaryTable table{};
  SetDefaultTable(table, pixelCount);
  return table;
}

// The product is taken in double on purpose: 0.7f gives 699.99998 and truncates to 699, whereas a
// float product would round to 700 and hide the difference.
int ThousandthsOf(float fraction) { return static_cast<int>(fraction * 1000.0); }

TEST(ThresholdRules, RoundedAndTruncatedDifferByOneHalf) {
  struct Case {
    float fraction;
    std::uint32_t pixelCount;
    std::int32_t rounded;
    std::int32_t truncated;
  };
  // Rounding adds one half and then truncates toward zero: 0.5 of 7 is 3.5, giving 4 rounded and 3
  // truncated, while -2.5 gives -2 both ways. Results that do not fit a signed 32-bit number, NaN
  // included, become the lowest such number. The 2147483647 case also needs double arithmetic, as
  // a float would round it up to 2147483648.
  const Case cases[] = {
      {0.7f, 1000, 700, 699},  // 0.7f lies just below 0.7
      {0.5f, 7, 4, 3},
      {0.0f, 12345, 0, 0},
      {1.0f, 4000000000u, std::numeric_limits<std::int32_t>::min(),
       std::numeric_limits<std::int32_t>::min()},  // beyond 32 bits signed
      {1.0f, 2147483647u, 2147483647, 2147483647},
      {-0.25f, 10, -2, -2},  // truncation goes toward zero
      {-1e30f, 1000, std::numeric_limits<std::int32_t>::min(),
       std::numeric_limits<std::int32_t>::min()},
      {std::numeric_limits<float>::quiet_NaN(), 1000, std::numeric_limits<std::int32_t>::min(),
       std::numeric_limits<std::int32_t>::min()},
      {-std::numeric_limits<float>::infinity(), 1, std::numeric_limits<std::int32_t>::min(),
       std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundedThreshold(c.fraction, c.pixelCount), c.rounded) << c.fraction;
    EXPECT_EQ(TruncatedThreshold(c.fraction, c.pixelCount), c.truncated) << c.fraction;
  }
}

TEST(DefaultTable, ThreeRecordsWithGrayBands) {
  BoundaryTable table{};
  // Marks the closing record beforehand, so that fields left alone can be told from fields
  // cleared.
  table.records[2].rgbHi = {1, 2, 3};
  table.records[2].stripe = 9;
  table.records[2].altLo = {4, 5, 6};
  // An odd pixel count is needed to separate halving, which gives 3, from rounding, which gives 4.
  SetDefaultTable(table, 7);

  EXPECT_EQ(table.last, 2);
  const Boundary& r0 = table.records[0];
  EXPECT_EQ(r0.threshold, 0);
  EXPECT_EQ(r0.fraction, 0.0f);
  EXPECT_EQ(r0.rgbLo, kWhite);
  EXPECT_EQ(r0.rgbHi, kGray);
  EXPECT_EQ(r0.stripe, 0);
  EXPECT_EQ(r0.altLo, kBlack);
  EXPECT_EQ(r0.altHi, kBlack);
  const Boundary& r1 = table.records[1];
  EXPECT_EQ(r1.threshold, 3);  // halved, where the file's rounded rule gives 4
  EXPECT_EQ(r1.fraction, 0.5f);
  EXPECT_EQ(r1.rgbLo, kGray);
  EXPECT_EQ(r1.rgbHi, kLightGray);
  EXPECT_EQ(r1.stripe, 0);
  EXPECT_EQ(r1.altLo, kBlack);
  EXPECT_EQ(r1.altHi, kBlack);
  const Boundary& r2 = table.records[2];
  EXPECT_EQ(r2.threshold, 7);
  EXPECT_EQ(r2.fraction, 1.0f);
  EXPECT_EQ(r2.rgbLo, kBlack);
  // The closing record's other fields keep what they held.
  EXPECT_EQ(r2.rgbHi, (Rgb{1, 2, 3}));
  EXPECT_EQ(r2.stripe, 9);
  EXPECT_EQ(r2.altLo, (Rgb{4, 5, 6}));
}

TEST(Nudge, UpHalvesTheGapAndStopsOneThousandthShort) {
  BoundaryTable table = DefaultTable(1000);
  // The fourth press starts from 936: the float nearest 0.937 lies below it.
  EXPECT_EQ(ThousandthsOf(static_cast<float>(937 * 0.001)), 936);
  // Each press goes to the truncated midpoint between the boundary's own count and the next one's:
  // (500 + 1000) / 2 = 750, then 875, then 937. 0.968 is also stored just low and counts 967, so
  // the next value is (967 + 1000) / 2 = 983. At 999 the midpoint is 999 again, and the press
  // still returns true without moving.
  const int expected[] = {750, 875, 937, 968, 983, 991, 995, 997, 998, 999, 999, 999};
  for (int want : expected) {
    ASSERT_TRUE(NudgeUp(table, 1, 1000));
    EXPECT_EQ(table.records[1].fraction, static_cast<float>(want * 0.001)) << want;
    EXPECT_EQ(table.records[1].threshold, TruncatedThreshold(table.records[1].fraction, 1000));
  }
}

TEST(Nudge, DownEndsAtOneThousandth) {
  BoundaryTable table = DefaultTable(1000);
  std::vector<int> seen;
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(NudgeDown(table, 1, 1000));
    // Adding one half recovers the count that was meant, even where the stored float lies just
    // below it.
    seen.push_back(static_cast<int>(table.records[1].fraction * 1000.0 + 0.5));
  }
  // 0.062 and 0.03 are stored just below themselves and count one less.
  const std::vector<int> expected = {250, 125, 62, 30, 14, 7, 3, 1, 1, 1, 1, 1};
  EXPECT_EQ(seen, expected);
  // Halving 1 would give 0, level with record 0, so the boundary stays at one thousandth.
  EXPECT_EQ(table.records[1].threshold, 1);
}

// 0.7f counts 699 and 0.7005f counts 700, which leaves no count between them. NudgeUp then reports
// success yet lowers the fraction to 0.699, and the threshold goes from the rounded 700 to 699.
TEST(Nudge, WithoutRoomStillTruncatesToThousandths) {
  BoundaryTable table = DefaultTable(1000);
  table.records[1].fraction = 0.7f;
  table.records[1].threshold = RoundedThreshold(0.7f, 1000);
  table.records[2].fraction = 0.7005f;  // stand-in neighbour, as if read from a file
  ASSERT_TRUE(NudgeUp(table, 1, 1000));
  EXPECT_EQ(table.records[1].fraction, static_cast<float>(699 * 0.001));
  EXPECT_EQ(table.records[1].threshold, 699);
}

TEST(Nudge, VeryNegativeNeighboursStayOrdered) {
  // Thousandths of -40 do not fit 16 bits and count as -32768; the halfway
  // point must still lie between the neighbours.
  BoundaryTable table = DefaultTable(1000);
  // -40 counts as -32768 and -30 as -30000. Their sum, -62768, no longer fits 16 bits and has to
  // be formed in a wider type; half of it is -31384, or -31.384, which lies between the two.
  table.records[0].fraction = -40.0f;
  table.records[1].fraction = -30.0f;
  ASSERT_TRUE(NudgeDown(table, 1, 1000));
  EXPECT_EQ(table.records[1].fraction, static_cast<float>(-31384 * 0.001));
}

// Nudging and deleting need an index strictly between 0 and last. Inserting also accepts last
// itself, but not 0, and is refused once last is 7. Deleting with last 1 is refused too, as there
// is no record between the first and the closing one.
TEST(EditingOperations, RefusedOutsideTheirPreconditions) {
  struct Case {
    const char* name;
    bool (*operation)(BoundaryTable&, std::int16_t);
    std::int16_t last;
    std::int16_t index;
  };
  // The lambdas capture nothing, so they convert to the plain function pointer in Case, and they
  // fix the pixel count to give all four operations one signature.
  auto up = [](BoundaryTable& t, std::int16_t i) { return NudgeUp(t, i, 1000); };
  auto down = [](BoundaryTable& t, std::int16_t i) { return NudgeDown(t, i, 1000); };
  auto del = [](BoundaryTable& t, std::int16_t i) { return DeleteBoundary(t, i); };
  auto ins = [](BoundaryTable& t, std::int16_t i) { return InsertBoundary(t, i, 1000); };
  const Case cases[] = {
      {"up at 0", up, 2, 0},          {"up at closing", up, 2, 2},
      {"up beyond", up, 2, 3},        {"up negative", up, 2, -1},
      {"down at 0", down, 2, 0},      {"down at closing", down, 2, 2},
      {"delete at 0", del, 2, 0},     {"delete at closing", del, 2, 2},
      {"delete, last 1", del, 1, 1},  {"delete, last 1 at 0", del, 1, 0},
      {"insert at 0", ins, 2, 0},     {"insert beyond last", ins, 2, 3},
      {"insert, last 7", ins, 7, 3},  {"insert, last 7 at last", ins, 7, 7},
  };
  for (const Case& c : cases) {
    BoundaryTable table{};
    // Thresholds and fractions differ from slot to slot, so a refused operation that had shifted
    // records anyway would show up in the comparison.
    for (int i = 0; i < kBoundaryCapacity; ++i) {
      table.records[i] = {i * 100, i / 8.0f, {1, 2, 3}, {4, 5, 6}, 0, {7, 8, 9}, {10, 11, 12}};
    }
    table.last = c.last;
    const BoundaryTable before = table;
    EXPECT_FALSE(c.operation(table, c.index)) << c.name;
    EXPECT_TRUE(SameTable(table, before)) << c.name;
  }
}

TEST(InsertBoundary, AtOneOfTheDefaultTable) {
  BoundaryTable table = DefaultTable(1000);
  // Copies rather than references, because the insertion moves these records up one slot and a
  // reference would then show the new record.
  const Boundary formerOne = table.records[1];
  const Boundary closing = table.records[2];
  ASSERT_TRUE(InsertBoundary(table, 1, 1000));

  EXPECT_EQ(table.last, 3);
  const Boundary& inserted = table.records[1];
  // Halfway between record 0 at 0 and the former record 1 at 0.5. The low color continues the high
  // color of the record before, and the high color meets the low color of the record after; here
  // both are gray.
  EXPECT_EQ(inserted.fraction, 0.25f);
  EXPECT_EQ(inserted.threshold, 250);
  EXPECT_EQ(inserted.rgbLo, kGray);
  EXPECT_EQ(inserted.rgbHi, kGray);
  EXPECT_EQ(inserted.stripe, 0);
  EXPECT_EQ(inserted.altLo, kBlack);
  EXPECT_EQ(inserted.altHi, kBlack);
  EXPECT_TRUE(SameBoundary(table.records[2], formerOne));
  EXPECT_TRUE(SameBoundary(table.records[3], closing));
}

TEST(InsertBoundary, AtLastTakesTheClosingRecordsStripeAndColors) {
  BoundaryTable table = DefaultTable(1000);
  // The default closing record has stripe 0 and black colors, which could not be told from fields
  // that were simply cleared, so it gets values of its own.
  table.records[2].stripe = 5;
  table.records[2].rgbLo = {10, 20, 30};
  table.records[2].altLo = {40, 50, 60};
  table.records[2].altHi = {70, 80, 90};
  const Boundary closing = table.records[2];
  ASSERT_TRUE(InsertBoundary(table, 2, 1000));

  EXPECT_EQ(table.last, 3);
  const Boundary& inserted = table.records[2];
  EXPECT_EQ(inserted.fraction, 0.75f);
  EXPECT_EQ(inserted.threshold, 750);
  EXPECT_EQ(inserted.rgbLo, kLightGray);
  EXPECT_EQ(inserted.rgbHi, (Rgb{10, 20, 30}));
  EXPECT_EQ(inserted.stripe, 5);
  EXPECT_EQ(inserted.altLo, (Rgb{40, 50, 60}));
  EXPECT_EQ(inserted.altHi, (Rgb{70, 80, 90}));
  EXPECT_TRUE(SameBoundary(table.records[3], closing));
}

TEST(InsertBoundary, GrowsToEightRecordsAndNoFurther) {
  BoundaryTable table = DefaultTable(1000);
  int inserted = 0;
  while (InsertBoundary(table, table.last, 1000)) ++inserted;
  // From last 2 to last 7 is five insertions. Each halves the gap below the closing record, 0.75,
  // 0.875, 0.9375 and so on, and the midpoints are not cut to thousandths, so the order stays
  // strict.
  EXPECT_EQ(inserted, 5);
  EXPECT_EQ(table.last, 7);
  EXPECT_EQ(table.records[7].fraction, 1.0f);
  for (int i = 1; i <= table.last; ++i) {
    EXPECT_LT(table.records[i - 1].fraction, table.records[i].fraction) << i;
  }
}

TEST(DeleteBoundary, MovesTheRestDownAndKeepsThresholds) {
  BoundaryTable table = DefaultTable(1000);
  ASSERT_TRUE(InsertBoundary(table, 1, 1000));
  // No fraction here gives 4242 out of 1000 pixels, so a recomputed threshold would be noticed.
  table.records[2].threshold = 4242;  // not recomputed when it moves
  const Boundary second = table.records[2];
  const Boundary closing = table.records[3];
  ASSERT_TRUE(DeleteBoundary(table, 1));
  EXPECT_EQ(table.last, 2);
  EXPECT_TRUE(SameBoundary(table.records[1], second));
  EXPECT_TRUE(SameBoundary(table.records[2], closing));
}

TEST(DeleteBoundary, ThenInsertTakesTheNeighboursColors) {
  BoundaryTable table = DefaultTable(1000);
  table.records[1].rgbLo = {1, 1, 1};
  table.records[1].rgbHi = {2, 2, 2};
  // Deleting leaves last at 1, where a further delete would be refused but an insert at 1 is still
  // allowed. The new record is built from its neighbours, so nothing of the deleted colors
  // returns.
  ASSERT_TRUE(DeleteBoundary(table, 1));
  ASSERT_TRUE(InsertBoundary(table, 1, 1000));
  EXPECT_EQ(table.records[1].rgbLo, kGray);   // record 0's rgbHi
  EXPECT_EQ(table.records[1].rgbHi, kBlack);  // the closing record's rgbLo
  EXPECT_EQ(table.records[1].fraction, 0.5f);
}

TEST(InsertThenNudge, CanBringABoundaryLevelWithItsNeighbour) {
  BoundaryTable table = DefaultTable(1000);
  table.records[1].fraction = 0.001f;
  ASSERT_TRUE(InsertBoundary(table, 1, 1000));  // halfway between 0 and 0.001
  EXPECT_EQ(table.records[1].fraction, 0.0005f);
  ASSERT_TRUE(NudgeUp(table, 1, 1000));  // no room: truncated to 0 thousandths
  EXPECT_EQ(table.records[1].fraction, 0.0f);
  EXPECT_EQ(table.records[1].threshold, 0);
}

TEST(SyncClosingColor, OnlyAtLast) {
  BoundaryTable table = DefaultTable(1000);
  table.records[2].rgbLo = {9, 8, 7};
  table.records[2].rgbHi = {1, 1, 1};
  table.records[1].rgbHi = {3, 3, 3};
  // Index 1 and 0 are below last and 3 is above it; all must leave the table alone. Only index 2
  // copies the closing record's rgbLo into its rgbHi.
  SyncClosingColor(table, 1);
  SyncClosingColor(table, 0);
  SyncClosingColor(table, 3);
  EXPECT_EQ(table.records[1].rgbHi, (Rgb{3, 3, 3}));
  EXPECT_EQ(table.records[2].rgbHi, (Rgb{1, 1, 1}));
  SyncClosingColor(table, 2);
  EXPECT_EQ(table.records[2].rgbHi, (Rgb{9, 8, 7}));
}

}  // namespace
