// Undo and redo over the real editing operations: a step restores the table
// field for field, redo repeats it, and the history keeps well over 100 steps.
#include "model/table_history.h"

#include <gtest/gtest.h>

#include "tests/support/table_expectations.h"


namespace {

constexpr std::uint32_t kPixels = 10000;

BoundaryTable FourRecords() {
  BoundaryTable table{};
  SetDefaultTable(table, kPixels);
  EXPECT_TRUE(InsertBoundary(table, 1, kPixels));  // 0.00 0.25 0.50 1.00
  table.records[2].stripe = 3;
  table.records[2].altLo = {1, 2, 3};
  return table;
}

TEST(TableHistory, UndoAfterDeleteRestoresEveryFieldAndRedoDeletesAgain) {
  TableHistory history;
  BoundaryTable table = FourRecords();
  const BoundaryTable before = table;
  ASSERT_TRUE(DeleteBoundary(table, 1));
  const BoundaryTable deleted = table;
  ASSERT_TRUE(RecordTableChange(history, before, table));

  ASSERT_TRUE(UndoTableChange(history, table));
  EXPECT_TRUE(SameTable(table, before));
  EXPECT_EQ(table.last, 3);
  EXPECT_EQ(table.records[2].stripe, 3);
  EXPECT_FALSE(UndoTableChange(history, table)) << "only one step was recorded";

  ASSERT_TRUE(RedoTableChange(history, table));
  EXPECT_TRUE(SameTable(table, deleted));
  EXPECT_EQ(table.last, 2);
  EXPECT_FALSE(RedoTableChange(history, table));
}

TEST(TableHistory, AChangeThatChangesNothingIsNoStepAndANewChangeEndsRedo) {
  TableHistory history;
  BoundaryTable table = FourRecords();
  EXPECT_FALSE(RecordTableChange(history, table, table));
  EXPECT_TRUE(history.undo.empty());

  // A color written into a slot above last is a change too.
  BoundaryTable slot = table;
  slot.records[20].rgbLo = {9, 9, 9};
  EXPECT_FALSE(TablesEqual(table, slot));

  const BoundaryTable first = table;
  ASSERT_TRUE(NudgeUp(table, 1, kPixels));
  ASSERT_TRUE(RecordTableChange(history, first, table));
  ASSERT_TRUE(UndoTableChange(history, table));
  ASSERT_EQ(history.redo.size(), 1u);
  const BoundaryTable second = table;
  ASSERT_TRUE(NudgeDown(table, 2, kPixels));
  ASSERT_TRUE(RecordTableChange(history, second, table));
  EXPECT_TRUE(history.redo.empty());
  EXPECT_FALSE(RedoTableChange(history, table));
}

TEST(TableHistory, KeepsAThousandStepsAndDropsTheOldestBeyond) {
  TableHistory history;
  BoundaryTable table = FourRecords();
  const BoundaryTable start = table;
  // Each step writes a color never seen before, so each is a real change.
  for (std::size_t step = 0; step < kHistorySteps + 5; ++step) {
    const BoundaryTable before = table;
    table.records[2].rgbLo.red = static_cast<std::uint8_t>(step);
    table.records[2].rgbLo.green = static_cast<std::uint8_t>(step >> 8);
    ASSERT_TRUE(RecordTableChange(history, before, table));
  }
  EXPECT_EQ(history.undo.size(), kHistorySteps);
  std::size_t undone = 0;
  while (UndoTableChange(history, table)) ++undone;
  EXPECT_EQ(undone, kHistorySteps);
  // The five oldest steps were dropped: the table stops at step 4's result.
  EXPECT_FALSE(TablesEqual(table, start));
  EXPECT_EQ(table.records[2].rgbLo.red, 4);
  std::size_t redone = 0;
  while (RedoTableChange(history, table)) ++redone;
  EXPECT_EQ(redone, kHistorySteps);
  EXPECT_EQ(table.records[2].rgbLo.red, static_cast<std::uint8_t>(kHistorySteps + 4));
}

}  // namespace
