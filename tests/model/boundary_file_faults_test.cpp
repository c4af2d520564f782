// Every system call of writing and reading BOUNDS.QVL failed in turn: the old
// file survives byte for byte unless the new one was written whole, the user
// is told, nothing is left behind, and the table read stays whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "model/boundary_file.h"
#include "tests/model/temp_folder.h"
#include "tests/support/message_capture.h"
#include "tests/support/fault_injection.h"
#include "tests/support/table_expectations.h"

namespace {

const std::vector<Call> kAllCalls = AllCalls();

class BoundsFaultTest : public TempFolderTest {
 protected:
  // The boxes shown since the last Clear, newest last.
  int BoxCount() const { return static_cast<int>(boxes_.shown().size()); }
  ShownMessage LastBox() const {
    return boxes_.shown().empty() ? ShownMessage{} : boxes_.shown().back();
  }
  MessageCapture boxes_;
};

BoundaryTable StripedTable() {
  BoundaryTable table{};
  SetDefaultTable(table, 1000);
  table.records[1].stripe = 3;
  return table;
}

TEST_F(BoundsFaultTest, WriteKeepsTheOldFileUnlessTheNewOneIsWhole) {
  const std::string oldBytes = "0.0 1 2 3\n0.4 4 5 6\n1.0 7 8 9\n";
  const BoundaryTable table = StripedTable();
  for (bool oldFileThere : {true, false}) {
    // What a clean write gives, and how many calls of each kind it makes.
    std::remove(kBoundsFileName);
    if (oldFileThere) PutFile(kBoundsFileName, oldBytes);
    std::string newBytes;
    int counts[kCallKinds] = {};
    {
      ScopedFaults counting;
      WriteBounds(table);
      for (Call call : kAllCalls) counts[static_cast<int>(call)] = counting.Count(call);
    }
    newBytes = TakeFile(kBoundsFileName);
    ASSERT_NE(newBytes, oldBytes);
    ASSERT_GT(counts[static_cast<int>(Call::Write)], 0);
    ASSERT_GT(counts[static_cast<int>(Call::Fsync)], 0);

    for (Call call : kAllCalls) {
      if (!CanFail(call)) continue;
      for (int nth = 1; nth <= counts[static_cast<int>(call)]; ++nth) {
        std::string label = std::string(CallName(call)) + " #" + std::to_string(nth) +
                            (oldFileThere ? " over an old file" : " with no file");
        // The folder's sync comes last, after the rename: the new file is
        // there whole, but the failure is still reported.
        const bool afterRename = call == Call::Fsync && nth == counts[static_cast<int>(call)];
        std::remove(kBoundsFileName);
        if (oldFileThere) PutFile(kBoundsFileName, oldBytes);
        boxes_.Clear();
        bool fired;
        {
          ScopedFaults faults({call, nth});
          WriteBounds(table);
          fired = faults.Fired();
        }
        EXPECT_TRUE(fired) << label;
        EXPECT_LE(BoxCount(), 1) << label;
        if (BoxCount() == 1) {
          if (afterRename) {
            EXPECT_EQ(TakeFile(kBoundsFileName), newBytes) << label;
          } else if (oldFileThere) {
            EXPECT_EQ(TakeFile(kBoundsFileName), oldBytes) << label;
          } else {
            EXPECT_FALSE(std::filesystem::exists(kBoundsFileName)) << label;
          }
          EXPECT_EQ(LastBox().caption, kFileErrorCaption) << label;
          EXPECT_EQ(LastBox().style, MB_ICONHAND) << label;
          EXPECT_TRUE(LastBox().text == kBoundsOpenForWriteMessage ||
                      LastBox().text == kBoundsWriteFailedMessage)
              << label << ": " << LastBox().text;
        } else {
          EXPECT_EQ(TakeFile(kBoundsFileName), newBytes) << label;
        }
        EXPECT_EQ(EntryCount(), std::filesystem::exists(kBoundsFileName) ? 1 : 0)
            << label << ": a temporary file was left";
      }
    }
  }
}

TEST_F(BoundsFaultTest, FailuresThatMustBeReported) {
  // A failed write, sync, link or rename is never taken for success.
  const std::string oldBytes = "0.0 1 2 3\n1.0 7 8 9\n";
  const std::pair<FaultPlan, const char*> cases[] = {
      {{Call::Open, 1, Fault::Fail, ENOENT}, kBoundsOpenForWriteMessage},  // the folder
      {{Call::Lstat, 1}, kBoundsOpenForWriteMessage},
      {{Call::Fstatat, 1}, kBoundsOpenForWriteMessage},
      // No room for the temporary: the old file is not risked in place.
      {{Call::Openat, 2, Fault::Fail, ENOSPC}, kBoundsOpenForWriteMessage},
      {{Call::Write, 1}, kBoundsWriteFailedMessage},
      {{Call::Fsync, 1}, kBoundsWriteFailedMessage},
      {{Call::Linkat, 1}, kBoundsWriteFailedMessage},
      {{Call::Renameat, 1}, kBoundsWriteFailedMessage},
  };
  for (const auto& [plan, text] : cases) {
    const Call call = plan.call;
    PutFile(kBoundsFileName, oldBytes);
    boxes_.Clear();
    bool written;
    {
      ScopedFaults faults(plan);
      written = WriteBoundsTo(kBoundsFileName, StripedTable());
    }
    EXPECT_FALSE(written) << CallName(call);
    EXPECT_EQ(BoxCount(), 1) << CallName(call);
    EXPECT_EQ(LastBox().text, text) << CallName(call);
    EXPECT_EQ(TakeFile(kBoundsFileName), oldBytes) << CallName(call);
  }
}

// The table that reading the first `lines` lines of `file` gives.
BoundaryTable TableFromLines(const std::string& file, int lines, std::uint32_t pixelCount) {
  std::string prefix;
  std::size_t at = 0;
  for (int i = 0; i < lines && at < file.size(); ++i) {
    std::size_t end = file.find('\n', at);
    prefix += file.substr(at, end + 1 - at);
    at = end + 1;
  }
  TempFolderTest::PutFile("prefix.qvl", prefix);
  BoundaryTable table{};
  ReadBoundsFrom("prefix.qvl", table, pixelCount);
  std::remove("prefix.qvl");
  return table;
}

TEST_F(BoundsFaultTest, ReadGivesAWholeTableWhateverFails) {
  const std::string file = "0.0 1 2 3\n0.4 4 5 6 7 8 9\n1.0 7 8 9\n";
  PutFile(kBoundsFileName, file);
  int counts[kCallKinds] = {};
  {
    ScopedFaults counting;
    BoundaryTable table{};
    ReadBounds(table, 1000);
    for (Call call : kAllCalls) counts[static_cast<int>(call)] = counting.Count(call);
  }
  // Every character and the end.
  ASSERT_EQ(counts[static_cast<int>(Call::Getc)], static_cast<int>(file.size()) + 1);

  for (Call call : kAllCalls) {
    if (!CanFail(call)) continue;
    for (int nth = 1; nth <= counts[static_cast<int>(call)]; ++nth) {
      std::string label = std::string(CallName(call)) + " #" + std::to_string(nth);
      BoundaryTable expected{};
      if (call == Call::Open || call == Call::Fstat || call == Call::Fdopen) {
        SetDefaultTable(expected, 1000);
      } else if (call == Call::Getc) {
        // The lines read whole before the failure stand; a line cut short
        // by it is not taken.
        const int whole = static_cast<int>(std::count(file.begin(), file.begin() + (nth - 1), '\n'));
        expected = TableFromLines(file, whole, 1000);
      } else {
        expected = TableFromLines(file, 3, 1000);
      }
      BoundaryTable table{};
      {
        ScopedFaults faults({call, nth});
        ReadBounds(table, 1000);
        EXPECT_TRUE(faults.Fired()) << label;
      }
      EXPECT_TRUE(SameTable(table, expected)) << label;
      EXPECT_EQ(table.records[table.last].fraction, 1.0f) << label;
      EXPECT_EQ(table.records[table.last].threshold, 1000) << label;
    }
  }
  EXPECT_EQ(TakeFile(kBoundsFileName), file);
}

}  // namespace
