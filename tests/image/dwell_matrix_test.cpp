// The load of ODWELLS.MAT into the picture and the bitmap block's header.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <unistd.h>

#include "image/picture.h"
#include "model/boundary_table.h"
#include "platform/memory.h"
#include "platform/syscalls.h"
#include "tests/image/dwell_file_fixture.h"
#include "tests/support/fault_injection.h"

namespace {

// Runs each test on a zeroed global picture and a scratch ODWELLS.MAT. TearDown releases what the
// picture holds before it counts blocks, so a count above zero means a block the picture no longer
// points to.
class DwellMatrixTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPicture(); }
  void TearDown() override {
    ResetPicture();
    EXPECT_EQ(GlobalBlocksHeld(), 0u);
  }
  int Load(const DwellFileFields& fields) {
    WriteFileBytes(path, DwellFileBytes(fields));
    return LoadDwellMatrixFrom(path.c_str());
  }
  int LoadBytes(const std::vector<std::uint8_t>& bytes) {
    WriteFileBytes(path, bytes);
    return LoadDwellMatrixFrom(path.c_str());
  }
  std::vector<std::int32_t> Dwells() const {
    // Copies pixelCount values in memory order, bottom row first, so the result can be compared
    // with BottomUpRows.
    return {picture.dwells, picture.dwells + picture.pixelCount};
  }
  // Must stay above path, whose initializer uses it; members are initialized in the order they are
  // declared.
  ScratchFolder folder;
  std::string path = folder / "ODWELLS.MAT";
};

// Stores 1, 2, 3 and so on in file order. No two values are equal, so a value put at the wrong
// pixel shows up in the comparison.
DwellFileFields Sequential(std::uint32_t width, std::uint32_t height, std::string title = "t") {
  DwellFileFields fields{.height = height, .width = width, .title = std::move(title), .stored = {}};
  // The cast widens before the multiplication, which would otherwise be done in 32 bits.
  fields.stored.resize(static_cast<std::size_t>(width) * height);
  std::iota(fields.stored.begin(), fields.stored.end(), 1);
  return fields;
}

// What the loader must give: stored column x, position k -> pixel (x, height-1-k).
std::vector<std::int32_t> BottomUpRows(const DwellFileFields& fields) {
  // The file goes column by column, memory row by row from the bottom. For 2 x 3, stored[0] is the
  // top of column 0 and lands at (3-1-0)*2+0 = 4, in the last row; stored[5], the bottom of column
  // 1, lands at (3-1-2)*2+1 = 1.
  std::vector<std::int32_t> rows(fields.stored.size());
  for (std::size_t x = 0; x < fields.width; ++x)
    for (std::size_t k = 0; k < fields.height; ++k)
      rows[(fields.height - 1 - k) * fields.width + x] = fields.stored[x * fields.height + k];
  return rows;
}

TEST_F(DwellMatrixTest, WorkedExampleTwoByThreeBecomesBottomUpRows) {
  // The a values are column 0 and the b values column 1, each from top to bottom. A negative value
  // and the largest 32-bit one are included because both must come through unchanged.
  const std::int32_t a0 = 10, a1 = 11, a2 = 12, b0 = -20, b1 = 21, b2 = 2147483647;
  ASSERT_EQ(Load({.height = 3, .width = 2, .title = "Two by three", .stored = {a0, a1, a2, b0, b1, b2}}),
            kLoadOk);
  EXPECT_EQ(picture.width, 2);
  EXPECT_EQ(picture.height, 3);
  EXPECT_EQ(picture.pixelCount, 6u);
  EXPECT_STREQ(picture.title, "Two by three");
  EXPECT_FALSE(picture.rendered);
  EXPECT_EQ(Dwells(), (std::vector<std::int32_t>{a2, b2, a1, b1, a0, b0}));
  // The dwell values and the bitmap. The column buffer used during the load is already given back.
  EXPECT_EQ(GlobalBlocksHeld(), 2u);
}

TEST_F(DwellMatrixTest, TransposeIsRightAcrossColumnBlocksAndOddSizes) {
  // A single pixel, a single column, and sizes where width and height differ, so that swapping the
  // two would be noticed.
  for (auto [width, height] : {std::pair{1u, 1u}, {1u, 70u}, {33u, 5u}, {70u, 3u}, {97u, 65u}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    DwellFileFields fields = Sequential(width, height);
    ASSERT_EQ(Load(fields), kLoadOk);
    EXPECT_EQ(Dwells(), BottomUpRows(fields));
    ResetPicture();
  }
}

TEST_F(DwellMatrixTest, StrideAndBlockSizesFollowTheWidth) {
  // Three bytes per pixel, rounded up to a multiple of four: width 3 needs 9 bytes and takes 12,
  // width 4 needs exactly 12, width 5 needs 15 and takes 16.
  const std::pair<std::uint16_t, std::size_t> cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}};
  for (auto [width, stride] : cases) {
    SCOPED_TRACE(width);
    EXPECT_EQ(StrideOf(width), stride);
    ASSERT_EQ(Load(Sequential(width, 2)), kLoadOk);
    EXPECT_EQ(picture.stride, stride);
    // A 40-byte header and two rows of stride bytes, plus four bytes per dwell value. Width 5
    // gives 40 + 32 + 40 = 112.
    EXPECT_EQ(GlobalBytesHeld(), (40 + 2 * stride) + width * 2 * 4u);
    ResetPicture();
  }
  // 65535 * 3 = 196605, rounded up to 196608. The result does not fit in 16 bits although the
  // width does.
  EXPECT_EQ(StrideOf(65535), 196608u);
}

TEST_F(DwellMatrixTest, BitmapHeaderOfFiveByTwo) {
  ASSERT_EQ(Load(Sequential(5, 2)), kLoadOk);
  InitBitmapHeader();
  EXPECT_EQ(picture.pixels, picture.bitmap + 40);
  // Only the first sixteen bytes are written out; the language zeroes the remaining 24, so the
  // comparison also requires the rest of the header to be zero. Numbers are stored lowest byte
  // first.
  const std::uint8_t expected[40] = {40, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
  EXPECT_EQ(std::memcmp(picture.bitmap, expected, 40), 0);
}

TEST_F(DwellMatrixTest, PadBytesAreClearedWhenTheBlockIsObtained) {
  // Hand out dirty memory so leftovers would show.
  SystemCalls saved = gSystemCalls;
  // Calls the real malloc through RealSystemCalls, because going through gSystemCalls would call
  // this same function again without end.
  gSystemCalls.malloc = [](size_t bytes) {
    void* block = RealSystemCalls().malloc(bytes);
    if (block) std::memset(block, 0xA5, bytes);
    return block;
  };
  ASSERT_EQ(ObtainPictureBlocks(5, 3), kLoadOk);
  gSystemCalls = saved;
  // Five pixels take 15 of the 16 bytes in a row, so each row has one pad byte, its last: offsets
  // 55, 71 and 87 in the block.
  for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(picture.bitmap[40 + r * 16 + 15], 0) << r;
  EXPECT_EQ(picture.bitmap[40], 0xA5);  // the pixels themselves are left alone
}

// Both header fields must match in all 32 bits. 20 + 0x10000 still has 20 in its low 16 bits, and
// 0x80000000 has zero there, so a comparison of the low halves alone would accept them.
TEST_F(DwellMatrixTest, WrongHeaderIsRefusedWithNothingHeld) {
  struct Case {
    const char* what;
    std::uint32_t headerSize, reserved;
  } cases[] = {
      {"reserved 1", 20, 1},
      {"header size 21", 21, 0},
      {"header size with high bits", 20 + 0x10000, 0},
      {"reserved high bits", 20, 0x80000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DwellFileFields fields = Sequential(2, 2);
    fields.headerSize = c.headerSize;
    fields.reserved = c.reserved;
    EXPECT_EQ(Load(fields), kLoadCannotOpen);
    EXPECT_EQ(GlobalBlocksHeld(), 0u);
  }
  EXPECT_STREQ(LoadResultText(kLoadCannotOpen), "Cannot open ODWELLS.MAT");
  EXPECT_STREQ(LoadResultText(kLoadNoDwellMemory), "Cannot allocate memory for DWELLS");
  EXPECT_STREQ(LoadResultText(kLoadNoBitmapMemory), "Cannot allocate memory for DIB");
  // Success has no message, so callers can't use the text without checking for null.
  EXPECT_EQ(LoadResultText(kLoadOk), nullptr);
}

// An empty title, or one that starts with a zero byte, gives the default name. A zero byte further
// on ends the title, and at most 79 characters are kept. The stored strings with zero bytes are
// built with an explicit length, since a plain literal would stop at the first one.
TEST_F(DwellMatrixTest, TitleIsKeptCutOrReplaced) {
  struct Case {
    std::string stored, expected;
  } cases[] = {
      {"", "Quorvel (no name)"},
      {std::string("\0abc", 4), "Quorvel (no name)"},
      {std::string("ab\0cd", 5), "ab"},
      {"Seahorse valley", "Seahorse valley"},
      {std::string(79, 'x'), std::string(79, 'x')},
      {std::string(80, 'y'), std::string(79, 'y')},
      {std::string(79, 'z') + std::string(5000, 'q'), std::string(79, 'z')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.size());
    DwellFileFields fields = Sequential(3, 2, c.stored);
    ASSERT_EQ(Load(fields), kLoadOk);
    EXPECT_EQ(std::string(picture.title), c.expected);
    // The matrix still begins right after the title's bytes.
    EXPECT_EQ(Dwells(), BottomUpRows(fields));
    ResetPicture();
  }
}

TEST_F(DwellMatrixTest, ShortFileIsCannotOpenWithEveryBlockGivenBack) {
  const std::vector<std::uint8_t> whole = DwellFileBytes(Sequential(4, 3, "title"));
  // The cuts fall within the 20-byte header, at its end, within and right after the five-byte
  // title, and one byte into the values. The last two drop one whole value and a single byte.
  const std::size_t cuts[] = {0, 10, 19, 20, 22, 25, 26, whole.size() - 4, whole.size() - 1};
  for (std::size_t cut : cuts) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(LoadBytes({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)}),
              kLoadCannotOpen);
    EXPECT_EQ(GlobalBlocksHeld(), 0u);
    EXPECT_EQ(picture.dwells, nullptr);
    // A release after a failed load must also be harmless, as callers may do it without looking at
    // the result.
    ReleasePicture();
  }
}

// A few bytes that claim a picture of 8 GB end early; that is what the user
// is told, not that memory ran out, and nothing is allocated for them.
TEST_F(DwellMatrixTest, ShortFileWithAHugeHeaderEndsEarly) {
  // 46000 * 46000 = 2116000000 pixels, a count that still fits in a signed 32-bit number, while
  // the file holds just six values.
  DwellFileFields fields{.height = 46000, .width = 46000, .title = "huge", .stored = std::vector<std::int32_t>(6, 1)};
  // With no fault given, this only counts the calls.
  ScopedFaults counting;
  EXPECT_EQ(Load(fields), kLoadCannotOpen);
  EXPECT_EQ(counting.Count(Call::Alloc), 0);
  EXPECT_EQ(GlobalBlocksHeld(), 0u);
}

TEST_F(DwellMatrixTest, DimensionLimits) {
  struct Case {
    std::uint32_t width, height;
    int result;
  } cases[] = {
      {65536, 1, kLoadCannotOpen},
      {1, 65536, kLoadCannotOpen},
      {0x10002, 0x10003, kLoadCannotOpen},  // low 16 bits would make 2 x 3
      {65535, 32769, kLoadCannotOpen},      // 2147516415 pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // Six values are just what 2 x 3 needs, so a loader that kept only the low 16 bits of 0x10002
    // and 0x10003 would succeed here. One that cut 65536 to 0 would see an empty picture, which
    // loads too.
    DwellFileFields fields{.height = c.height, .width = c.width, .title = "", .stored = std::vector<std::int32_t>(6, 1)};
    EXPECT_EQ(Load(fields), c.result);
    EXPECT_EQ(GlobalBlocksHeld(), 0u);
  }
  // Past the old 16-bit counters: tall and wide pictures load whole.
  for (auto [width, height] : {std::pair{1u, 20000u}, {40000u, 1u}, {2u, 65535u}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    // 65535 is the largest side a 16-bit field can hold.
    DwellFileFields fields = Sequential(width, height);
    ASSERT_EQ(Load(fields), kLoadOk);
    EXPECT_EQ(Dwells(), BottomUpRows(fields));
    ResetPicture();
  }
}

// A side of zero is a valid picture, not an error. The header must also be built without any
// pixels, and the blocks are counted inside the loop so that a leak is tied to its size.
TEST_F(DwellMatrixTest, EmptyPictureLoads) {
  for (auto [width, height] : {std::pair{0u, 3u}, {3u, 0u}, {0u, 0u}}) {
    ASSERT_EQ(Load({.height = height, .width = width, .title = "empty", .stored = {}}), kLoadOk);
    EXPECT_EQ(picture.pixelCount, 0u);
    InitBitmapHeader();
    ResetPicture();
    EXPECT_EQ(GlobalBlocksHeld(), 0u);
  }
}

TEST_F(DwellMatrixTest, MissingFileGivesCannotOpenAndLeavesTheTableAlone) {
  // Marks the table with values that a load of the boundary file or of the default table would be
  // expected to overwrite.
  boundaryTable.last = 7;
  boundaryTable.records[7].threshold = -12345;
  EXPECT_EQ(ReadFilesFrom((folder / "none").c_str(), (folder / "BOUNDS.QVL").c_str()),
            kLoadCannotOpen);
  EXPECT_EQ(boundaryTable.last, 7);
  EXPECT_EQ(boundaryTable.records[7].threshold, -12345);
  EXPECT_EQ(GlobalBlocksHeld(), 0u);
}

TEST_F(DwellMatrixTest, ReadFilesInTheCurrentFolderFillsTheTable) {
  WriteFileBytes(path, DwellFileBytes(Sequential(5, 2)));
  ASSERT_EQ(ReadFiles(), kLoadOk);  // the test's folder is the current one
  // The test never calls InitBitmapHeader itself, so pixels being set shows that ReadFiles
  // prepared the header as well.
  EXPECT_EQ(picture.pixels, picture.bitmap + 40);
  // No BOUNDS.QVL: the default table, closing at pixelCount.
  EXPECT_GE(boundaryTable.last, 1);
  // The picture is 5 x 2, hence 10.
  EXPECT_EQ(boundaryTable.records[boundaryTable.last].threshold, 10);
}

// The load allocates in a fixed order: dwell values, bitmap, column buffer. Each block below makes
// one of these fail by its number, and a change of that order in the loader changes the expected
// results here.
TEST_F(DwellMatrixTest, EachAllocationFailureHasItsResultAndLeaksNothing) {
  WriteFileBytes(path, DwellFileBytes(Sequential(5, 2)));
  {
    ScopedFaults faults({Call::Alloc, 1});
    EXPECT_EQ(LoadDwellMatrixFrom(path.c_str()), kLoadNoDwellMemory);
    EXPECT_EQ(GlobalBlocksHeld(), 0u);
    // As many closes as opens means the file is not left open on this path.
    EXPECT_EQ(faults.Count(Call::Close), faults.Count(Call::Open));
  }
  {
    ScopedFaults faults({Call::Alloc, 2});
    EXPECT_EQ(LoadDwellMatrixFrom(path.c_str()), kLoadNoBitmapMemory);
    EXPECT_EQ(faults.Count(Call::Close), faults.Count(Call::Open));
  }
  // Unlike the other two failures, a missing bitmap leaves the dwell block with the picture, so
  // the caller has to call ReleasePicture.
  EXPECT_EQ(GlobalBlocksHeld(), 1u);  // the dwell block, until it is released
  EXPECT_NE(picture.dwells, nullptr);
  EXPECT_EQ(picture.bitmap, nullptr);
  ReleasePicture();
  EXPECT_EQ(GlobalBlocksHeld(), 0u);
  ReleasePicture();  // a second call does nothing
  EXPECT_EQ(GlobalBlocksHeld(), 0u);
  {
    ScopedFaults faults({Call::Alloc, 3});  // the column buffer
    EXPECT_EQ(LoadDwellMatrixFrom(path.c_str()), kLoadNoDwellMemory);
    // Proves that a third allocation took place; otherwise the checks around it would say nothing
    // about the column buffer.
    EXPECT_TRUE(faults.Fired());
    EXPECT_EQ(GlobalBlocksHeld(), 0u);
    EXPECT_EQ(faults.Count(Call::Close), faults.Count(Call::Open));
  }
  // A failed load stops ReadFiles before the header and the boundary file.
  boundaryTable.last = 3;
  {
    ScopedFaults faults({Call::Alloc, 2});
    EXPECT_EQ(ReadFilesFrom(path.c_str(), (folder / "BOUNDS.QVL").c_str()), kLoadNoBitmapMemory);
    EXPECT_EQ(faults.Count(Call::Fopen), 0);
  }
  // Still the value set above, so the boundary table was not filled after the failed load.
  EXPECT_EQ(boundaryTable.last, 3);
  ReleasePicture();
  // The ceiling refuses an impossible block the same way.
  SetGlobalMemoryCeiling(64);
  // The dwell values need 10 * 4 = 40 bytes and fit under 64; the bitmap needs 40 + 2 * 16 = 72
  // and does not. The dwell block stays held until TearDown.
  EXPECT_EQ(LoadDwellMatrixFrom(path.c_str()), kLoadNoBitmapMemory);
  SetGlobalMemoryCeiling(0);
}

TEST_F(DwellMatrixTest, EveryReadFailureIsCannotOpenWithTheFileClosed) {
  // The title is far longer than the 79 characters kept, so the load has to read past the rest of
  // it.
  WriteFileBytes(path, DwellFileBytes(Sequential(70, 3, std::string(300, 't'))));
  int reads = 0, matrixReads = 0;
  {
    // A clean load first counts the reads, so the loops below can fail each of them in turn
    // without knowing how the loader divides its work.
    ScopedFaults counting;
    ASSERT_EQ(LoadDwellMatrixFrom(path.c_str()), kLoadOk);
    reads = counting.Count(Call::Read);
    matrixReads = counting.Count(Call::Pread);
  }
  ResetPicture();
  ASSERT_GE(reads, 3);  // the header and the title, read on and skipped
  ASSERT_GE(matrixReads, 1);
  for (const auto& [call, count] : {std::pair{Call::Read, reads}, std::pair{Call::Pread, matrixReads}}) {
    // A read that reports an error and one that ends early must give the same result.
    for (Fault fault : {Fault::Fail, Fault::EndOfFile}) {
      for (int nth = 1; nth <= count; ++nth) {
        SCOPED_TRACE(testing::Message() << CallName(call) << " " << nth);
        // Made anew for each round, so its counts start at zero and the close count below belongs
        // to this load alone.
        ScopedFaults faults({call, nth, fault});
        EXPECT_EQ(LoadDwellMatrixFrom(path.c_str()), kLoadCannotOpen);
        EXPECT_EQ(GlobalBlocksHeld(), 0u);
        EXPECT_EQ(faults.Count(Call::Close), 1);
        ReleasePicture();
      }
    }
  }
  {
    // Everything was read by then: a failing close costs nothing.
    ScopedFaults closeFails({Call::Close, 1});
    EXPECT_EQ(LoadDwellMatrixFrom(path.c_str()), kLoadOk);
    EXPECT_TRUE(closeFails.Fired());
    ResetPicture();
  }
  ScopedFaults openFails({Call::Open, 1});
  EXPECT_EQ(LoadDwellMatrixFrom(path.c_str()), kLoadCannotOpen);
  // Nothing was opened, so there is nothing to close.
  EXPECT_EQ(openFails.Count(Call::Close), 0);
}

// Large enough for the helpers and for several pieces: each part reads the
// pieces it takes at their places in the file, and a read that fails at any
// point stops every part with nothing held.
TEST_F(DwellMatrixTest, ALargePictureLoadsOnTheHelpersInPiecesAndStopsAtAFailedRead) {
  // 4200 * 1000 gives 4.2 million values, or 16.8 MB.
  const DwellFileFields fields = Sequential(4200, 1000);
  WriteFileBytes(path, DwellFileBytes(fields));
  int reads = 0;
  {
    ScopedFaults counting;
    ASSERT_EQ(LoadDwellMatrixFrom(path.c_str()), kLoadOk);
    reads = counting.Count(Call::Pread);
  }
  // The parts may finish in any order; comparing every value shows that each piece was stored in
  // its own place.
  EXPECT_EQ(Dwells(), BottomUpRows(fields));
  ResetPicture();
  ASSERT_GE(reads, 4);  // the pieces
  // The number counts reads as they are made, which with several threads need not follow the order
  // of the pieces in the file.
  for (int nth = 1; nth <= reads; ++nth) {
    SCOPED_TRACE(nth);
    ScopedFaults faults({Call::Pread, nth});
    EXPECT_EQ(LoadDwellMatrixFrom(path.c_str()), kLoadCannotOpen);
    EXPECT_TRUE(faults.Fired());
    // Checked before ReleasePicture, so the load itself must have given everything back, including
    // what the other parts were using.
    EXPECT_EQ(GlobalBlocksHeld(), 0u);
    ReleasePicture();
  }
}

}  // namespace
