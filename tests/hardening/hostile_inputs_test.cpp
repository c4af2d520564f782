// Files other programs wrote, at their worst: huge claims, lies about sizes,
// things that are not files, and boundary lines no editor would write. Each
// must end in a clear result, never a crash, a hang or a runaway allocation.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "image/picture.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "platform/memory.h"
#include "tests/support/dwell_file_bytes.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/table_expectations.h"

namespace {

// Kills the test with SIGALRM instead of letting a hang run into the ctest
// timeout; cancelled when the case ends.
class Watchdog {
 public:
  explicit Watchdog(unsigned seconds) { alarm(seconds); }
  ~Watchdog() { alarm(0); }
};

// Makes a file of `bytes` that holds `head` and then a hole, without using
// the disk for the rest.
void WriteSparseFile(const std::string& path, const std::string& head, off_t bytes) {
  WriteFile(path, head);
  ASSERT_EQ(truncate(path.c_str(), bytes), 0) << std::strerror(errno);
}

std::string Header(std::uint32_t width, std::uint32_t height, std::uint32_t titleLength) {
  std::string bytes = DwellFileBytes(width, height, "", {});
  bytes[16] = static_cast<char>(titleLength & 0xFF);
  bytes[17] = static_cast<char>((titleLength >> 8) & 0xFF);
  bytes[18] = static_cast<char>((titleLength >> 16) & 0xFF);
  bytes[19] = static_cast<char>(titleLength >> 24);
  return bytes;
}

struct DwellCase {
  const char* name;
  std::function<void(const std::string& path)> make;  // makes ODWELLS.MAT at path
  std::size_t ceiling;                                 // 0: the default
  int result;
};

void PrintTo(const DwellCase& c, std::ostream* out) { *out << c.name; }

constexpr std::size_t kMiB = std::size_t{1} << 20;

const DwellCase kDwellCases[] = {
    {"HugeClaimOverTheCeiling",
     [](const std::string& path) {
       WriteSparseFile(path, Header(46000, 46000, 0), 20 + off_t{46000} * 46000 * 4);
     },
     64 * kMiB, kLoadNoDwellMemory},
    // The dwell block fits; with it held, the bitmap block does not.
    {"BitmapBlockOverTheCeilingWithDwellsHeld",
     [](const std::string& path) {
       WriteSparseFile(path, Header(2048, 2048, 0), 20 + off_t{2048} * 2048 * 4);
     },
     20 * kMiB, kLoadNoBitmapMemory},
    {"HugeClaimWithNoMatrix",
     [](const std::string& path) { WriteFile(path, Header(46000, 46000, 0) + "abcd"); }, 64 * kMiB,
     kLoadCannotOpen},  // the file ends early: no memory is asked for
    {"TitleLengthOf4GB",
     [](const std::string& path) { WriteFile(path, Header(2, 2, 0xFFFFFFFFu) + "title bytes"); }, 0,
     kLoadCannotOpen},
    {"MatrixCutShort",
     [](const std::string& path) {
       std::string bytes = DwellFileBytes(4, 4, "cut", std::vector<std::int32_t>(16, 7));
       WriteFile(path, bytes.substr(0, bytes.size() - 5));
     },
     0, kLoadCannotOpen},
    {"MatrixCutShortInAHugeSparseFile",
     [](const std::string& path) {
       WriteSparseFile(path, Header(4000, 4000, 0), 20 + off_t{4000} * 4000 * 4 - 1);
     },
     0, kLoadCannotOpen},
    {"PixelCountBeyondSigned32Bits",
     [](const std::string& path) { WriteFile(path, Header(65535, 65535, 0)); }, 0, kLoadCannotOpen},
    {"WidthWordBeyond16Bits",
     [](const std::string& path) { WriteFile(path, Header(65536 + 2, 1, 0) + std::string(8, '\0')); },
     0, kLoadCannotOpen},
    {"EmptyFile", [](const std::string& path) { WriteFile(path, ""); }, 0, kLoadCannotOpen},
    {"Directory", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0); }, 0,
     kLoadCannotOpen},
    {"FifoWithNoWriter", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
     0, kLoadCannotOpen},
    {"SymbolicLinkToAFifo",
     [](const std::string& path) {
       ASSERT_EQ(mkfifo((path + ".fifo").c_str(), 0644), 0);
       ASSERT_EQ(symlink((path + ".fifo").c_str(), path.c_str()), 0);
     },
     0, kLoadCannotOpen},
};

class HostileDwellFile : public testing::TestWithParam<DwellCase> {
 protected:
  void SetUp() override {
    ReleasePicture();
    picture = Picture{};
    boundaryTable = BoundaryTable{};
  }
  void TearDown() override {
    ReleasePicture();
    picture = Picture{};
    SetGlobalMemoryCeiling(0);
  }
  ScratchFolder folder_;
};

TEST_P(HostileDwellFile, GivesItsResultAndHoldsNothing) {
  const DwellCase& c = GetParam();
  c.make(folder_ / kDwellsFileName);
  if (HasFatalFailure()) return;
  SetGlobalMemoryCeiling(c.ceiling);
  Watchdog watchdog(20);

  int result = ReadFiles();
  EXPECT_EQ(result, c.result) << LoadResultText(result);
  EXPECT_LE(GlobalBytesHeld(), c.ceiling == 0 ? GlobalMemoryCeiling() : c.ceiling);
  ReleasePicture();
  EXPECT_EQ(GlobalBlocksHeld(), 0u);
  EXPECT_EQ(picture.dwells, nullptr);
  EXPECT_EQ(picture.bitmap, nullptr);
  EXPECT_EQ(boundaryTable.last, 0) << "the boundary file was read after a failed load";
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileDwellFile, testing::ValuesIn(kDwellCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileDwellFileText, TheCeilingRefusalsReadAsTheProgramSaysThem) {
  EXPECT_STREQ(LoadResultText(kLoadNoDwellMemory), "Cannot allocate memory for DWELLS");
  EXPECT_STREQ(LoadResultText(kLoadNoBitmapMemory), "Cannot allocate memory for DIB");
  EXPECT_STREQ(LoadResultText(kLoadCannotOpen), "Cannot open ODWELLS.MAT");
}

// ---- BOUNDS.QVL -------------------------------------------------------------

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// One line of exactly 79 characters: the reader takes it as one piece.
std::string Piece79(const std::string& numbers) { return numbers + std::string(79 - numbers.size(), ' '); }

struct BoundsCase {
  const char* name;
  std::string text;
  std::uint32_t pixelCount;
  int last;                 // expected index of the closing record
  bool complains;           // the unreadable-line message on standard error
  std::function<void(const BoundaryTable&)> check;  // further expectations
};

void PrintTo(const BoundsCase& c, std::ostream* out) { *out << c.name; }

const BoundsCase kBoundsCases[] = {
    {"OneMegabyteLineOfSpaces", "0.0 1 2 3\n" + std::string(1 << 20, ' ') + "\n1.0 0 0 0\n", 1000, 1,
     true, [](const BoundaryTable& t) { EXPECT_EQ(t.records[1].rgbLo, kBlack); }},
    // Every 79-character piece of the one line reads as a boundary and only
    // 49 fit; the rest are counted, not stored, and the count stops at its limit.
    {"OneMegabyteLineOfBoundaries",
     Repeat(Piece79("0.01 1 2 3"), (1 << 20) / 79) + "\n1.0 0 0 255\n", 1000, 49, false,
     [](const BoundaryTable& t) {
       EXPECT_EQ(t.records[48].rgbLo, (Rgb{1, 2, 3}));
       EXPECT_EQ(boundsReadReport.droppedBoundaries, kDroppedCountLimit) << "the count stops at its limit";
     }},
    // Storing stops at the 50th boundary: the closing line far below is not
    // used, so the table closes in black.
    {"TenThousandLines", Repeat("0.25 4 5 6 7 8 9\n", 10000) + "1.0 0 0 255\n", 1000, 49, false,
     [](const BoundaryTable& t) {
       EXPECT_EQ(t.records[48].rgbHi, (Rgb{7, 8, 9}));
       EXPECT_EQ(t.records[49].rgbLo, kBlack);
       EXPECT_EQ(boundsReadReport.firstDroppedLine, 50);
       EXPECT_EQ(boundsReadReport.droppedBoundaries, 10000 - 49);
     }},
    {"TenThousandLinesNoClosingLine", Repeat("0.25 4 5 6\n", 10000), 1000, 49, false,
     [](const BoundaryTable& t) { EXPECT_EQ(t.records[49].rgbLo, kBlack); }},
    {"NulInsideALine", Bytes("0.0 1 2 3\n0.5 4 5\0 6 7 8 9\n1.0 0 0 0\n"), 1000, 1, true,
     nullptr},
    {"NulAtTheStartOfALine", Bytes("0.0 1 2 3\n\0.5 4 5 6\n1.0 0 0 0\n"), 1000, 1, true,
     nullptr},
    {"NanFractionClosesTheTable", "0.0 1 2 3\nnan 9 9 9\n", 1000, 1, false,
     [](const BoundaryTable& t) { EXPECT_EQ(t.records[1].rgbLo, (Rgb{9, 9, 9})); }},
    {"InfinityClosesTheTable", "0.0 1 2 3\ninf 9 9 9\n", 1000, 1, false,
     [](const BoundaryTable& t) { EXPECT_EQ(t.records[1].rgbLo, (Rgb{9, 9, 9})); }},
    {"HugeFractionClosesTheTable", "0.0 1 2 3\n1e40 9 9 9\n", 1000, 1, false, nullptr},
    {"MinusInfinityAndHugeNegativeFractions", "-inf 1 2 3\n-1e40 4 5 6\n1.0 0 0 0\n", 1000, 2, false,
     [](const BoundaryTable& t) {
       EXPECT_TRUE(std::isinf(t.records[0].fraction) && t.records[0].fraction < 0);
       EXPECT_EQ(t.records[0].threshold, std::numeric_limits<std::int32_t>::min());
       EXPECT_EQ(t.records[1].threshold, std::numeric_limits<std::int32_t>::min());
     }},
    {"NegativeZeroFraction", "-0.0 1 2 3\n1.0 0 0 0\n", 1000, 1, false,
     [](const BoundaryTable& t) {
       EXPECT_EQ(t.records[0].fraction, 0.0f);
       EXPECT_EQ(t.records[0].threshold, 0);
     }},
    {"NumbersBeyond16Bits",
     "0.5 70000 -1 300 65536 -32769 99999 1 2 3 4 5 6 98304\n1.0 0 0 0\n", 1000, 1, false,
     [](const BoundaryTable& t) {
       EXPECT_EQ(t.records[0].rgbLo, (Rgb{112, 255, 44}));  // low 8 bits of the low 16
       EXPECT_EQ(t.records[0].rgbHi, (Rgb{0, 255, 159}));
       EXPECT_EQ(t.records[0].stripe, -32768);             // 98304 keeps its low 16 bits
     }},
    {"NumbersBeyond64Bits", "0.5 123456789012345678901234567890 1 1\n1.0 0 0 0\n", 1000, 1, false,
     nullptr},
    // Written on Windows, where text mode hides the CR: a line of 78
    // characters and its line break fit the reader's 79 characters.
    {"CrLfAfterALineOf78Characters",
     std::string("0.0 1 2 3") + std::string(69, ' ') + "\r\n0.5 4 5 6\r\n1.0 0 0 0\r\n", 1000, 2,
     false, [](const BoundaryTable& t) { EXPECT_EQ(t.records[1].rgbLo, (Rgb{4, 5, 6})); }},
    // Bare CRs do not end lines: "3\r0.5" reads as one more number, 0, then text.
    {"CarriageReturnsOnly", "0.0 1 2 3\r0.5 4 5 6\r1.0 0 0 0\r", 1000, 0, true,
     [](const BoundaryTable& t) { EXPECT_EQ(t.records[0].rgbLo, kBlack); }},
};

class HostileBoundsFile : public testing::TestWithParam<BoundsCase> {
 protected:
  ScratchFolder folder_;
};

TEST_P(HostileBoundsFile, ReadsToAWholeTable) {
  const BoundsCase& c = GetParam();
  WriteFile(folder_ / kBoundsFileName, c.text);
  BoundaryTable table{};
  testing::internal::CaptureStderr();
  ReadBounds(table, c.pixelCount);
  std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_EQ(table.last, c.last);
  ASSERT_GE(table.last, 0);
  ASSERT_LT(table.last, kBoundaryCapacity);
  EXPECT_EQ(table.records[table.last].fraction, 1.0f);
  EXPECT_EQ(table.records[table.last].threshold, static_cast<std::int32_t>(c.pixelCount));
  EXPECT_EQ(errors, c.complains ? kBoundsLineMessage : "");
  if (c.check) c.check(table);

  // Whatever was read is written so that it reads back the same.
  ASSERT_TRUE(WriteBoundsTo((folder_ / "AGAIN.QVL").c_str(), table));
  BoundaryTable again = table;
  ReadBoundsFrom((folder_ / "AGAIN.QVL").c_str(), again, c.pixelCount);
  EXPECT_EQ(again.last, table.last);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileBoundsFile, testing::ValuesIn(kBoundsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A BOUNDS.QVL that is not a file gets the default table, as a missing one
// does; a FIFO must not block the start of the program.
struct NotAFile {
  const char* name;
  std::function<void(const std::string& path)> make;
};

void PrintTo(const NotAFile& c, std::ostream* out) { *out << c.name; }

const NotAFile kNotAFile[] = {
    {"Directory", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0); }},
    {"FifoWithNoWriter", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
    {"SymbolicLinkToAFifo",
     [](const std::string& path) {
       ASSERT_EQ(mkfifo((path + ".fifo").c_str(), 0644), 0);
       ASSERT_EQ(symlink((path + ".fifo").c_str(), path.c_str()), 0);
     }},
};

class BoundsFileNotAFile : public testing::TestWithParam<NotAFile> {
 protected:
  ScratchFolder folder_;
};

TEST_P(BoundsFileNotAFile, GivesTheDefaultTable) {
  GetParam().make(folder_ / kBoundsFileName);
  if (HasFatalFailure()) return;
  BoundaryTable table{};
  Watchdog watchdog(20);
  testing::internal::CaptureStderr();
  ReadBounds(table, 1000);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  BoundaryTable expected{};
  SetDefaultTable(expected, 1000);
  EXPECT_TRUE(SameTable(table, expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundsFileNotAFile, testing::ValuesIn(kNotAFile),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
