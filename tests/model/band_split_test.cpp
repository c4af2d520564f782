// A boundary inserted where the user points: the band cut in two with the
// colors it showed there, INS's limits kept.
#include "model/band_split.h"

#include <gtest/gtest.h>


#include "model/thousandths.h"
#include "tests/support/table_expectations.h"

namespace {

constexpr std::uint32_t kPixels = 1000000;

BoundaryTable DefaultTable() {
  BoundaryTable table{};
  SetDefaultTable(table, kPixels);
  return table;
}

TEST(BandSplit, CutsTheBandWhereItIsPointedAtKeepingItsColors) {
  BoundaryTable table = DefaultTable();  // 0 white->gray, 0.5 gray->light gray, 1.0 black
  table.records[0].stripe = 40;
  table.records[0].altLo = {0, 0, 100};
  table.records[0].altHi = {0, 0, 200};
  ASSERT_TRUE(InsertBoundaryAt(table, 0, 125, kPixels));
  ASSERT_EQ(table.last, 3);
  const Boundary& cut = table.records[1];
  EXPECT_EQ(cut.fraction, FractionOfThousandths(125));
  EXPECT_EQ(cut.threshold, TruncatedThreshold(cut.fraction, kPixels));
  // A quarter of the way from white to (128, 128, 128): 255 - 127 / 4.
  EXPECT_EQ(cut.rgbLo, (Rgb{223, 223, 223}));
  EXPECT_EQ(cut.rgbHi, (Rgb{128, 128, 128}));
  EXPECT_EQ(table.records[0].rgbHi, cut.rgbLo);
  EXPECT_EQ(cut.stripe, 40);
  EXPECT_EQ(cut.altLo, (Rgb{0, 0, 125}));
  EXPECT_EQ(cut.altHi, (Rgb{0, 0, 200}));
  EXPECT_EQ(table.records[0].altHi, cut.altLo);
  // The rest moved up whole.
  EXPECT_EQ(table.records[2].fraction, 0.5f);
  EXPECT_EQ(table.records[2].threshold, static_cast<std::int32_t>(kPixels / 2));
  EXPECT_EQ(table.records[3].fraction, 1.0f);
  EXPECT_EQ(table.records[3].rgbLo, kBlack);
}

TEST(BandSplit, StaysInsideTheBandAndKeepsInsLimits) {
  BoundaryTable table = DefaultTable();
  ASSERT_TRUE(InsertBoundaryAt(table, 1, 2000, kPixels));  // past the closing record
  EXPECT_EQ(table.records[2].fraction, FractionOfThousandths(999));
  ASSERT_TRUE(InsertBoundaryAt(table, 0, -5, kPixels));
  EXPECT_EQ(table.records[1].fraction, FractionOfThousandths(1));
  const BoundaryTable four = table;
  EXPECT_FALSE(InsertBoundaryAt(table, 4, 500, kPixels));  // the closing record opens no band
  EXPECT_FALSE(InsertBoundaryAt(table, -1, 500, kPixels));
  EXPECT_TRUE(SameTable(table, four));
  // Eight records: INS refuses, and so does this.
  while (table.last < 7) ASSERT_TRUE(InsertBoundaryAt(table, 2, 600, kPixels));
  const BoundaryTable full = table;
  EXPECT_FALSE(InsertBoundaryAt(table, 3, 700, kPixels));
  EXPECT_TRUE(SameTable(table, full));
  for (int i = 0; i < table.last; ++i) EXPECT_LT(table.records[i].fraction, table.records[i + 1].fraction);
}

TEST(BandSplit, ABandWithoutRoomIsRefused) {
  BoundaryTable table = DefaultTable();
  table.records[1].fraction = FractionOfThousandths(1);
  const BoundaryTable before = table;
  EXPECT_FALSE(InsertBoundaryAt(table, 0, 0, kPixels));
  EXPECT_TRUE(SameTable(table, before));
}

}  // namespace
