// Every file and memory call that the start-up load, the Write command and
// the Save command make, failed one at a time: each run must end with the
// documented result or message, hold no memory block, leave no temporary
// file, and leave a file the user already had byte for byte as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "image/bitmap_file.h"
#include "image/png_file.h"
#include "image/picture.h"
#include "image/render.h"
#include "image/save_dialog.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "platform/memory.h"
#include "tests/hardening/fault_sweep.h"
#include "tests/support/message_capture.h"
#include "tests/support/dwell_file_bytes.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/table_expectations.h"

namespace {

bool FailureMessageIs(const std::vector<ShownMessage>& shown,
                      std::initializer_list<const char*> texts) {
  if (shown.size() != 1 || shown[0].caption != kFileErrorCaption ||
      shown[0].style != MB_ICONHAND) {
    return false;
  }
  for (const char* text : texts) {
    if (shown[0].text == text) return true;
  }
  return false;
}

std::string Listing(const ScratchFolder& folder) {
  std::string names;
  for (const std::string& name : ListFolder(folder.path())) names += name + " ";
  return names;
}

// ---- the start-up load ----------------------------------------------------

std::vector<std::int32_t> StoredValues(std::uint32_t width, std::uint32_t height) {
  std::vector<std::int32_t> values(std::size_t{width} * height);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int32_t>(i * 7) - 3;
  return values;
}
const char kBoundsText[] =
    "0.00   255 255 255   128 128 128\n"
    "0.25   1 2 3\n"
    "0.50   128 128 128   192 192 192   9 9 9   8 8 8   4\n"
    "1.00   0 0 64   0 0 64\n";

void ResetPicture() {
  ReleasePicture();
  picture = Picture{};
  boundaryTable = BoundaryTable{};
}

struct LoadFixture {
  const char* name;
  std::uint32_t width, height;
  std::string title;
};

void PrintTo(const LoadFixture& f, std::ostream* out) { *out << f.name; }

// The second fixture makes the loader skip title bytes and read the matrix
// in several pieces, so those reads are swept too.
const LoadFixture kLoadFixtures[] = {
    {"SmallPicture", 5, 3, "sweep"},
    {"LongTitleAndManyColumns", 70, 4, std::string(100, 'T')},
};

class FaultSweepLoad : public testing::TestWithParam<LoadFixture> {};

TEST_P(FaultSweepLoad, EveryCallOfTheStartUpLoad) {
  ScratchFolder folder;
  MessageCapture messages;
  const LoadFixture& fixture = GetParam();
  const std::string dwells = DwellFileBytes(fixture.width, fixture.height, fixture.title,
                                            StoredValues(fixture.width, fixture.height));
  WriteFile(folder / kDwellsFileName, dwells);
  WriteFile(folder / kBoundsFileName, kBoundsText);
  const std::string listing = Listing(folder);

  ResetPicture();
  // The memory ceiling is measured at the first load of a run; the sweep
  // of that measure is its own.
  GlobalMemoryCeiling();
  CallCounts counts = CountCalls([] { ASSERT_EQ(ReadFiles(), kLoadOk); });
  const Picture loaded = picture;
  std::vector<std::int32_t> loadedDwells(picture.dwells, picture.dwells + picture.pixelCount);
  std::vector<std::uint8_t> loadedHeader(picture.bitmap, picture.bitmap + kBitmapHeaderBytes);
  const BoundaryTable table = boundaryTable;
  ASSERT_EQ(table.last, 3);
  ResetPicture();
  ASSERT_GT(counts[static_cast<int>(Call::Alloc)], 0);
  ASSERT_GT(counts[static_cast<int>(Call::Getc)], 0);

  std::vector<FaultPlan> plans = PlansFor(counts);
  for (const FaultPlan& plan : plans) {
    SCOPED_TRACE(Describe(plan));
    int result;
    {
      ScopedFaults faults(plan);
      result = ReadFiles();
      ASSERT_TRUE(faults.Fired());
    }
    // The first open is the dwell file's, the second the boundary file's.
    // The first fstat asks the dwell file's kind (not a regular file: it
    // cannot be opened), the second its size (unknown, it is read and found
    // whole), the third the boundary file's kind (the default table then).
    const bool dwellFileCall = plan.nth == 1 && (plan.call == Call::Open || plan.call == Call::Fstat);
    const bool boundsFileRefused = (plan.call == Call::Open && plan.nth == 2) ||
                                   (plan.call == Call::Fstat && plan.nth == 3);
    switch (plan.call) {
      case Call::Open:
      case Call::Fstat:
        EXPECT_EQ(result, dwellFileCall ? kLoadCannotOpen : kLoadOk);
        break;
      case Call::Read:
      case Call::Pread:  // the matrix itself
        EXPECT_EQ(result, kLoadCannotOpen);
        break;
      case Call::Alloc:
        EXPECT_TRUE(result == kLoadNoDwellMemory || result == kLoadNoBitmapMemory) << result;
        if (result == kLoadNoDwellMemory) {
          EXPECT_EQ(picture.dwells, nullptr);
        }
        break;
      case Call::Close:  // closing a file that was only read loses nothing
        EXPECT_TRUE(result == kLoadOk || result == kLoadCannotOpen) << result;
        break;
      default:  // the boundary file's calls never fail the load
        EXPECT_EQ(result, kLoadOk);
        break;
    }
    if (result == kLoadOk) {
      EXPECT_EQ(picture.width, loaded.width);
      EXPECT_EQ(picture.height, loaded.height);
      EXPECT_STREQ(picture.title, loaded.title);
      ASSERT_NE(picture.dwells, nullptr);
      EXPECT_EQ(std::vector<std::int32_t>(picture.dwells, picture.dwells + picture.pixelCount),
                loadedDwells);
      EXPECT_EQ(std::vector<std::uint8_t>(picture.bitmap, picture.bitmap + kBitmapHeaderBytes),
                loadedHeader);
      // Whatever the boundary file's calls did, the table ends in a closing record.
      const BoundaryTable& t = boundaryTable;
      ASSERT_GE(t.last, 0);
      ASSERT_LT(t.last, kBoundaryCapacity);
      EXPECT_EQ(t.records[t.last].fraction, 1.0f);
      EXPECT_EQ(t.records[t.last].threshold, static_cast<std::int32_t>(picture.pixelCount));
      if (boundsFileRefused || plan.call == Call::Fdopen) {
        EXPECT_EQ(t.last, 2);  // the default table
        EXPECT_EQ(t.records[1].fraction, 0.5f);
      } else if (plan.call == Call::Getc) {
        // The lines read whole before the failed read stand, then a closing record.
        const std::string text = kBoundsText;
        const int whole = static_cast<int>(std::count(text.begin(), text.begin() + (plan.nth - 1), '\n'));
        EXPECT_EQ(t.last, std::min(whole, 3));
        for (int i = 0; i < t.last; ++i) {
          EXPECT_EQ(t.records[i].fraction, table.records[i].fraction);
          EXPECT_EQ(t.records[i].rgbLo, table.records[i].rgbLo);
        }
      } else {
        EXPECT_TRUE(SameTable(t, table));
      }
    } else {
      EXPECT_TRUE(AllZero(boundaryTable)) << "the boundary file was read after a failed load";
      EXPECT_NE(LoadResultText(result), nullptr);
    }
    ResetPicture();
    EXPECT_EQ(GlobalBlocksHeld(), 0u);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(ReadFile(folder / kDwellsFileName), dwells);
    EXPECT_EQ(ReadFile(folder / kBoundsFileName), kBoundsText);
    EXPECT_EQ(Listing(folder), listing);
  }
  std::printf("start-up load, %s: calls %s; %zu faulty runs\n", fixture.name,
              Summary(counts).c_str(), plans.size());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FaultSweepLoad, testing::ValuesIn(kLoadFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

BoundaryTable StripedTable();

// ---- the calls that ask about files ---------------------------------------

// Each call that only asks about a file, failed once where the program makes
// it, with what the user then gets.
TEST(FaultSweep, CallsThatAskAboutFilesHaveTheirDocumentedResults) {
  ScratchFolder folder;
  MessageCapture messages;
  WriteFile(folder / kDwellsFileName, DwellFileBytes(5, 3, "sweep", StoredValues(5, 3)));
  WriteFile(folder / kBoundsFileName, kBoundsText);
  ASSERT_EQ(mkdir((folder / "real").c_str(), 0755), 0);
  const std::string oldTable = "0.00 1 2 3\n1.00 0 0 0\n";
  WriteFile(folder / "real/linked.qvl", oldTable);
  ASSERT_EQ(symlink("real/linked.qvl", (folder / "link.qvl").c_str()), 0);
  GlobalMemoryCeiling();

  struct Case {
    const char* what;
    FaultPlan plan;
    std::function<void()> check;
  };
  auto load = [](int expectedResult, int expectedLast) {
    return [=] {
      ResetPicture();
      EXPECT_EQ(ReadFiles(), expectedResult);
      if (expectedResult == kLoadOk) {
        EXPECT_EQ(boundaryTable.last, expectedLast);
      }
      ResetPicture();
    };
  };
  auto writeRefused = [&](const std::string& path) {
    return [&, path] {
      messages.Clear();
      EXPECT_FALSE(WriteBoundsTo(path.c_str(), StripedTable()));
      ASSERT_EQ(messages.shown().size(), 1u);
      EXPECT_EQ(messages.shown()[0].text, kBoundsOpenForWriteMessage);
    };
  };
  const Case cases[] = {
      {"fstat of ODWELLS.MAT's kind: cannot open", {Call::Fstat, 1}, load(kLoadCannotOpen, 0)},
      {"fstat of ODWELLS.MAT's size: read and found whole", {Call::Fstat, 2}, load(kLoadOk, 3)},
      {"fstat of BOUNDS.QVL's kind: the default table", {Call::Fstat, 3}, load(kLoadOk, 2)},
      {"getc of the 2nd line's first character: one line stands", {Call::Getc, 34}, load(kLoadOk, 1)},
      {"lstat of the target: cannot open for write", {Call::Lstat, 1}, writeRefused(folder / "new.qvl")},
      {"readlink of a link: cannot open for write", {Call::Readlink, 1}, writeRefused(folder / "link.qvl")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedFaults faults(c.plan);
    c.check();
    EXPECT_TRUE(faults.Fired());
  }
  EXPECT_EQ(ReadFile(folder / "real/linked.qvl"), oldTable);
  EXPECT_FALSE(Exists(folder / "new.qvl"));
  EXPECT_EQ(GlobalBlocksHeld(), 0u);
}

// ---- the writers the user reaches ------------------------------------------

BoundaryTable StripedTable() {
  BoundaryTable t{};
  SetDefaultTable(t, 1000);
  t.records[1].stripe = 25;
  t.records[1].altLo = {1, 2, 3};
  t.records[1].altHi = {4, 5, 6};
  return t;
}

// One command that writes a file the user keeps, as the user gives it.
struct SafeWriterCase {
  const char* name;
  const char* fileName;
  void (*run)(MessageCapture& messages, const std::string& path);
  const char* cannotOpenText;
  const char* failedText;
  bool hardLinked;  // the old file has a second name, so it is written in place
};

void PrintTo(const SafeWriterCase& c, std::ostream* out) { *out << c.name; }

void RunWriteBounds(MessageCapture&, const std::string&) { WriteBounds(StripedTable()); }
void RunSave(MessageCapture& messages, const std::string& path) {
  messages.ChoosePath(path);
  PrepareSaveDialog(0);
  SaveBitmap(saveDialog, saveFileName);
}
void RunSavePng(MessageCapture&, const std::string& path) { WritePicturePng(path.c_str()); }

const SafeWriterCase kSafeWriters[] = {
    {"WriteBounds", kBoundsFileName, RunWriteBounds, kBoundsOpenForWriteMessage,
     kBoundsWriteFailedMessage, false},
    {"WriteBoundsInPlace", kBoundsFileName, RunWriteBounds, kBoundsOpenForWriteMessage,
     kBoundsWriteFailedMessage, true},
    {"SaveBitmap", "picture.bmp", RunSave, kCannotCreateText, kBitmapWriteFailedText, false},
    {"SavePng", "picture.png", RunSavePng, kCannotCreateText, kBitmapWriteFailedText, false},
};

// Calls whose failure loses the new file's bytes or their safety: never
// passed over in silence.
bool MustBeReported(const FaultPlan& plan, bool inPlace) {
  switch (plan.call) {
    case Call::Write:
    case Call::Fsync:
    case Call::Fallocate:
      return true;
    case Call::Linkat:
    case Call::Renameat:
      return !inPlace;
    case Call::Ftruncate:
      return inPlace;
    default:
      return false;
  }
}

// Each writer on a file system with unnamed temporaries (O_TMPFILE) and on
// one without, where the temporary has a name.
class FaultSweepWriters : public testing::TestWithParam<std::tuple<SafeWriterCase, bool>> {};

// Every call of the command failed in turn: either the failure is reported
// and the old file is as it was, or the new file is whole and nothing is
// said. Never a silence over a short file, never a temporary left behind.
TEST_P(FaultSweepWriters, EveryCallOfTheCommand) {
  const SafeWriterCase& writer = std::get<0>(GetParam());
  FaultPlan fileSystem;
  fileSystem.withoutTmpfile = std::get<1>(GetParam());
  ScratchFolder folder;
  MessageCapture messages;
  ResetPicture();
  WriteFile(folder / kDwellsFileName, DwellFileBytes(5, 3, "sweep", StoredValues(5, 3)));
  ASSERT_EQ(ReadFiles(), kLoadOk);
  RenderPicture();
  const std::vector<std::uint8_t> block(picture.bitmap,
                                        picture.bitmap + kBitmapHeaderBytes + 3 * picture.stride);
  const std::string path = folder / writer.fileName;
  const std::string other = folder / "OTHER";
  const std::string oldBytes = "what the user had before\n";
  auto putOld = [&] {
    unlink(other.c_str());
    WriteFile(path, oldBytes);
    if (writer.hardLinked) {
      ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    }
  };

  putOld();
  CallCounts counts = CountCalls([&] { writer.run(messages, path); }, fileSystem);
  ASSERT_TRUE(messages.shown().empty());
  const std::string newBytes = ReadFile(path);
  ASSERT_NE(newBytes, oldBytes);
  ASSERT_GT(counts[static_cast<int>(Call::Fsync)], 0);
  const std::string listing = Listing(folder);
  // The folder's sync comes after the rename: the new file is there then.
  const int lastSync = counts[static_cast<int>(Call::Fsync)];

  std::vector<FaultPlan> plans = PlansFor(counts, fileSystem);
  for (const FaultPlan& plan : plans) {
    SCOPED_TRACE(Describe(plan));
    putOld();
    messages.Clear();
    {
      ScopedFaults faults(plan);
      writer.run(messages, path);
      ASSERT_TRUE(faults.Fired());
    }
    if (messages.shown().empty()) {
      EXPECT_FALSE(MustBeReported(plan, writer.hardLinked)) << "the failure went unreported";
      EXPECT_EQ(ReadFile(path), newBytes) << "success reported over a file that is not whole";
    } else {
      EXPECT_TRUE(FailureMessageIs(messages.shown(), {writer.cannotOpenText, writer.failedText}))
          << messages.shown()[0].text;
      if (plan.call == Call::Write) {
        EXPECT_EQ(messages.shown()[0].text, writer.failedText);
      }
      const bool afterRename = plan.call == Call::Fsync && plan.nth == lastSync;
      // Room is asked for before a byte is written, in place too.
      const bool beforeAnyWrite = plan.call != Call::Write && plan.call != Call::Ftruncate &&
                                  plan.call != Call::Fsync && plan.call != Call::Close;
      if (afterRename && !writer.hardLinked) {
        EXPECT_EQ(ReadFile(path), newBytes);
      } else if (!writer.hardLinked || beforeAnyWrite) {
        EXPECT_EQ(ReadFile(path), oldBytes) << "the old file was damaged";
      }
    }
    if (writer.hardLinked) {
      struct stat a {}, b {};
      ASSERT_EQ(stat(path.c_str(), &a), 0);
      ASSERT_EQ(stat(other.c_str(), &b), 0);
      EXPECT_EQ(a.st_ino, b.st_ino) << "the hard links were split";
    }
    EXPECT_EQ(Listing(folder), listing) << "a temporary file was left behind";
    EXPECT_TRUE(picture.rendered);
    EXPECT_EQ(std::memcmp(picture.bitmap, block.data(), block.size()), 0) << "the picture changed";
  }
  ResetPicture();
  EXPECT_EQ(GlobalBlocksHeld(), 0u);
  std::printf("%s%s: calls %s; %zu faulty runs\n", writer.name,
              fileSystem.withoutTmpfile ? " (named temporary)" : "", Summary(counts).c_str(),
              plans.size());
}

INSTANTIATE_TEST_SUITE_P(Writers, FaultSweepWriters,
                         testing::Combine(testing::ValuesIn(kSafeWriters), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_NamedTemporary" : "_UnnamedTemporary");
                         });

}  // namespace
