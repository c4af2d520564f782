// Moving a boundary to a count of thousandths: stored as Inc and Dec store,
// held strictly between its neighbours, the first and closing records fixed.
#include "model/boundary_move.h"

#include <gtest/gtest.h>


#include "model/thousandths.h"
#include "tests/support/sample_tables.h"
#include "tests/support/table_expectations.h"

namespace {

TEST(BoundaryMove, StoresWholeThousandthsWithTheTruncatedThreshold) {
  BoundaryTable table = FiveRecords();
  ASSERT_TRUE(MoveBoundaryTo(table, 2, 612, 1000000));
  EXPECT_EQ(table.records[2].fraction, static_cast<float>(612 * 0.001));
  EXPECT_EQ(table.records[2].threshold, TruncatedThreshold(table.records[2].fraction, 1000000));
  // 0.7 as a float lies below 0.7: its threshold truncates to 699999.
  ASSERT_TRUE(MoveBoundaryTo(table, 2, 700, 1000000));
  EXPECT_EQ(table.records[2].threshold, 699999);
}

TEST(BoundaryMove, StopsOneThousandthShortOfEachNeighbour) {
  const struct {
    int index, asked, stored;
  } cases[] = {
      {2, 900, 749}, {2, 100, 251}, {1, -50, 1}, {3, 5000, 999}, {2, 750, 749}, {2, 251, 251},
  };
  for (const auto& c : cases) {
    BoundaryTable table = FiveRecords();
    ASSERT_TRUE(MoveBoundaryTo(table, c.index, c.asked, 1000000)) << c.asked;
    EXPECT_EQ(table.records[c.index].fraction, FractionOfThousandths(c.stored)) << c.asked;
  }
}

TEST(BoundaryMove, FirstAndClosingRecordsAndATableWithoutRoomAreRefused) {
  BoundaryTable table = FiveRecords();
  const BoundaryTable before = table;
  EXPECT_FALSE(MoveBoundaryTo(table, 0, 100, 1000000));
  EXPECT_FALSE(MoveBoundaryTo(table, 4, 100, 1000000));
  EXPECT_FALSE(MoveBoundaryTo(table, 5, 100, 1000000));
  EXPECT_FALSE(MoveBoundaryTo(table, -1, 100, 1000000));
  EXPECT_TRUE(SameTable(table, before));
  // Neighbours one thousandth apart leave no count between them.
  table.records[1].fraction = FractionOfThousandths(400);
  table.records[3].fraction = FractionOfThousandths(401);
  const BoundaryTable squeezed = table;
  EXPECT_FALSE(MoveBoundaryTo(table, 2, 400, 1000000));
  EXPECT_TRUE(SameTable(table, squeezed));
}

TEST(BoundaryMove, NeverLandsOnANeighbourThatIsNotAWholeThousandth) {
  // 0.7 from a file counts 699 thousandths, and 700 * 0.001 is that same
  // float: the lowest place above it is 701.
  BoundaryTable table = FiveRecords();
  table.records[1].fraction = 0.7f;
  table.records[2].fraction = 0.72f;
  table.records[3].fraction = 0.8f;
  ASSERT_TRUE(MoveBoundaryTo(table, 2, 0, 1000000));
  EXPECT_GT(table.records[2].fraction, table.records[1].fraction);
  EXPECT_EQ(table.records[2].fraction, FractionOfThousandths(701));
  MoveRange range{};
  ASSERT_TRUE(BoundaryMoveRange(table, 2, &range));
  EXPECT_EQ(range.lowest, 701);
  EXPECT_LT(FractionOfThousandths(static_cast<std::int16_t>(range.highest)), 0.8f);
}

}  // namespace
