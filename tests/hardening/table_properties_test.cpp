// Random sequences of the editor's table operations and of writing and
// reading the boundary file, with the table's invariants checked after every
// step. Seeds are fixed so a failure names a reproducible step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/table_expectations.h"

namespace {

// The table with records after it that no operation may touch.
struct GuardedTable {
  BoundaryTable table;
  Boundary guard[4];
};

constexpr unsigned char kGuardByte = 0x5A;

bool GuardIntact(const GuardedTable& g) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(g.guard);
  for (std::size_t i = 0; i < sizeof g.guard; ++i) {
    if (bytes[i] != kGuardByte) return false;
  }
  return true;
}

struct Run {
  const char* name;
  std::uint32_t pixelCount;
  const char* startFile;  // null: the default table
  unsigned seed;
};

void PrintTo(const Run& run, std::ostream* out) { *out << run.name; }

class TableProperties : public testing::TestWithParam<Run> {
 protected:
  void SetUp() override {
    std::memset(&g_, 0, sizeof g_);
    std::memset(g_.guard, kGuardByte, sizeof g_.guard);
    if (GetParam().startFile == nullptr) {
      SetDefaultTable(g_.table, GetParam().pixelCount);
    } else {
      WriteFile(folder_ / "START.QVL", GetParam().startFile);
      ReadBoundsFrom((folder_ / "START.QVL").c_str(), g_.table, GetParam().pixelCount);
    }
  }

  // What must hold after every step.
  void CheckInvariants(int step, const char* op) {
    SCOPED_TRACE(testing::Message() << "step " << step << " (" << op << ")");
    const BoundaryTable& t = g_.table;
    std::uint32_t pixelCount = GetParam().pixelCount;
    ASSERT_TRUE(GuardIntact(g_)) << "a record beyond 49 was written";
    ASSERT_GE(t.last, 0);
    ASSERT_LE(t.last, kBoundaryCapacity - 1);
    EXPECT_EQ(t.records[t.last].fraction, 1.0f);
    EXPECT_EQ(t.records[t.last].threshold, static_cast<std::int32_t>(pixelCount));
    for (int i = 0; i <= t.last; ++i) {
      EXPECT_GE(t.records[i].threshold, 0) << "record " << i;
      EXPECT_LE(static_cast<std::int64_t>(t.records[i].threshold), std::int64_t{pixelCount})
          << "record " << i;
    }
    EXPECT_EQ(t.records[0].fraction, 0.0f);
  }

  // Writes the table, reads it back into the same table as the Read command
  // does, and checks what came back: every boundary within half a hundredth
  // of where it was and still a boundary (not read as a closing line), its
  // threshold the nearest count to its fraction of the picture, its colors
  // unchanged; and the file the same from the second write on.
  void RoundTrip() {
    std::string path = folder_ / "BOUNDS.QVL";
    std::string again = folder_ / "AGAIN.QVL";
    BoundaryTable before = g_.table;
    ASSERT_TRUE(WriteBoundsTo(path.c_str(), g_.table));
    ReadBoundsFrom(path.c_str(), g_.table, GetParam().pixelCount);
    const BoundaryTable& after = g_.table;
    ASSERT_EQ(after.last, before.last) << ReadFile(path);
    // A fraction written with more decimals can come back one decimal
    // shorter, so the file settles by the second write.
    BoundaryTable reread = after;
    ASSERT_TRUE(WriteBoundsTo(again.c_str(), after));
    ReadBoundsFrom(again.c_str(), reread, GetParam().pixelCount);
    ASSERT_TRUE(WriteBoundsTo(path.c_str(), reread));
    EXPECT_EQ(ReadFile(path), ReadFile(again)) << "the file did not settle by the second write";
    const long double pixels = GetParam().pixelCount;
    for (int i = 0; i <= before.last; ++i) {
      SCOPED_TRACE(testing::Message() << "record " << i << " of\n" << ReadFile(path));
      const Boundary& a = before.records[i];
      const Boundary& b = after.records[i];
      if (i < before.last) {
        EXPECT_LT(b.fraction, 1.0f) << a.fraction << " became a closing line";
        EXPECT_LE(std::fabs(b.fraction - a.fraction), 0.005f + 1e-6f) << a.fraction << " -> " << b.fraction;
        EXPECT_LE(std::fabs(static_cast<long double>(b.threshold) - b.fraction * pixels), 0.5L)
            << b.fraction << " of " << GetParam().pixelCount << " -> " << b.threshold;
      }
      EXPECT_EQ(b.rgbLo, a.rgbLo);
      EXPECT_EQ(b.rgbHi, a.rgbHi);
      EXPECT_EQ(b.stripe, a.stripe);
      // Striped records carry their alternate colours in the file; the others
      // keep theirs in memory.
      EXPECT_EQ(b.altLo, a.altLo);
      EXPECT_EQ(b.altHi, a.altHi);
    }
  }

  ScratchFolder folder_;
  GuardedTable g_;
};

TEST_P(TableProperties, HoldAfterEveryStep) {
  std::mt19937 random(GetParam().seed);
  std::uint32_t pixelCount = GetParam().pixelCount;
  CheckInvariants(0, "start");
  int refused = 0, done = 0;
  for (int step = 1; step <= 3000; ++step) {
    BoundaryTable& t = g_.table;
    // Indices a little outside the table too, which must be refused.
    auto index = static_cast<std::int16_t>(
        std::uniform_int_distribution<int>(-2, t.last + 2)(random));
    BoundaryTable before = t;
    const char* op = "";
    bool ran = true;
    switch (std::uniform_int_distribution<int>(0, 6)(random)) {
      case 0:
        op = "NudgeUp";
        ran = NudgeUp(t, index, pixelCount);
        break;
      case 1:
        op = "NudgeDown";
        ran = NudgeDown(t, index, pixelCount);
        break;
      case 2:
        op = "InsertBoundary";
        ran = InsertBoundary(t, index, pixelCount);
        if (ran) {
          EXPECT_EQ(t.last, before.last + 1);
        }
        break;
      case 3:
        op = "DeleteBoundary";
        ran = DeleteBoundary(t, index);
        if (ran) {
          EXPECT_EQ(t.last, before.last - 1);
        }
        break;
      case 4: {
        // The colour chooser writes one field, then the closing rule runs.
        op = "pick rgbLo, SyncClosingColor";
        if (index >= 0 && index <= t.last) {
          auto channel = [&] { return static_cast<std::uint8_t>(random()); };
          t.records[index].rgbLo = Rgb{channel(), channel(), channel()};
        }
        SyncClosingColor(t, index);
        if (index == t.last) {
          EXPECT_EQ(t.records[t.last].rgbHi, t.records[t.last].rgbLo);
        }
        break;
      }
      case 5:
        op = "SyncClosingColor";
        SyncClosingColor(t, index);
        if (index != t.last) {
          EXPECT_TRUE(SameTable(t, before));
        }
        break;
      default:
        op = "WriteBounds, ReadBounds";
        RoundTrip();
        break;
    }
    if (!ran) {
      EXPECT_TRUE(SameTable(t, before)) << op << " refused but changed the table";
      ++refused;
    } else {
      ++done;
    }
    CheckInvariants(step, op);
    if (HasFatalFailure() || testing::Test::HasFailure()) {
      ADD_FAILURE() << "seed " << GetParam().seed << ", stopped at step " << step;
      return;
    }
  }
  // The sequence must have exercised both outcomes.
  EXPECT_GT(refused, 100);
  EXPECT_GT(done, 1000);
}

const char kStripedFile[] =
    "0.00   255 255 255   128 128 128   1 2 3   4 5 6   100\n"
    "0.10   10 20 30   40 50 60\n"
    "0.35   7 8 9   70 80 90   200 201 202   203 204 205   -7\n"
    "0.60   1 1 1\n"
    "0.80   90 91 92   93 94 95   9 9 9   8 8 8   32767\n"
    "1.00   0 0 64   0 0 64   11 12 13   14 15 16   3\n";

std::string ManyLines() {
  std::string text;
  for (int i = 0; i < 49; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "%.3f %d %d %d %d %d %d\n", i / 49.0, i, i, i, 255 - i, 0, i);
    text += line;
  }
  return text + "1.00 0 0 0 0 0 0\n";
}
const std::string kManyLines = ManyLines();

const Run kRuns[] = {
    {"DefaultTable1000", 1000, nullptr, 1},
    {"DefaultTable7", 7, nullptr, 2},
    {"DefaultTableLarge", 2147483647u, nullptr, 3},
    {"StripedFile", 480000, kStripedFile, 4},
    {"StripedFileSmall", 5, kStripedFile, 5},
    {"FortyNineBoundaries", 1000000, kManyLines.c_str(), 6},
};

INSTANTIATE_TEST_SUITE_P(Sequences, TableProperties, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<Run>& info) { return info.param.name; });

}  // namespace
