// The load begun before the window system: taken only where it read the very
// file the start would read, and given back otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>  // rename
#include <numeric>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "image/early_load.h"
#include "image/picture.h"
#include "image/render.h"
#include "image/render_ahead.h"
#include "platform/memory.h"
#include "tests/image/dwell_file_fixture.h"
#include "tests/support/fault_injection.h"

namespace {

class EarlyLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPicture(); }
  void TearDown() override {
    AbandonEarlyLoad();
    ResetPicture();
    EXPECT_EQ(GlobalBlocksHeld(), 0u);
  }
  static std::vector<std::uint8_t> Matrix(std::uint32_t width, std::uint32_t height, std::int32_t first,
                                          const std::string& title) {
    DwellFileFields fields{.height = height, .width = width, .title = title, .stored = {}};
    fields.stored.resize(static_cast<std::size_t>(width) * height);
    std::iota(fields.stored.begin(), fields.stored.end(), first);
    return DwellFileBytes(fields);
  }
  // What a load at start leaves, to compare the early one with.
  struct Loaded {
    int result;
    std::uint16_t width, height;
    std::string title;
    std::vector<std::int32_t> dwells;
  };
  static Loaded Now(int result) {
    Loaded loaded{result, picture.width, picture.height, picture.title, {}};
    if (picture.dwells != nullptr) loaded.dwells.assign(picture.dwells, picture.dwells + picture.pixelCount);
    return loaded;
  }
  // Holds the load at its first read of the values (after the header and
  // the blocks) until Release; a picture this small is read by the loader's
  // own thread alone, so the hold runs on that one thread.
  struct HeldLoad {
    explicit HeldLoad(FaultPlan plan = {}) : seam(plan) {
      seam.AfterCall(Call::Pread, [this] {
        released.wait(false);
        return true;
      });
    }
    void Release() {
      released = true;
      released.notify_all();
    }
    std::atomic<bool> released{false};
    ScopedFaults seam;
  };
  ScratchFolder folder;
  std::string path = folder / "ODWELLS.MAT";
};

TEST_F(EarlyLoadTest, TakenLoadIsTheLoadTheStartWouldMake) {
  WriteFileBytes(path, Matrix(37, 21, 5, "early"));
  ASSERT_EQ(LoadDwellMatrixFrom(path.c_str()), kLoadOk);
  const Loaded expected = Now(kLoadOk);
  ReleasePicture();

  BeginEarlyLoad(path.c_str());
  ASSERT_TRUE(TakeEarlyLoad(path.c_str()));
  const Loaded taken = Now(kLoadOk);
  EXPECT_EQ(taken.width, expected.width);
  EXPECT_EQ(taken.height, expected.height);
  EXPECT_EQ(taken.title, expected.title);
  EXPECT_EQ(taken.dwells, expected.dwells);
  // Taken once: a second start-up load reads the file itself.
  EXPECT_FALSE(TakeEarlyLoad(path.c_str()));
}

TEST_F(EarlyLoadTest, StartReadingFilesTakesTheEarlyLoad) {
  WriteFileBytes(path, Matrix(4, 3, 1, "through ReadFilesFrom"));
  {
    ScopedFaults counted;
    BeginEarlyLoad(path.c_str());
    ASSERT_EQ(ReadFilesFrom(path.c_str(), (folder / "BOUNDS.QVL").c_str()), kLoadOk);
    // The early load's open and the table's: the matrix was not opened again.
    EXPECT_EQ(counted.Count(Call::Open), 2);
  }
  EXPECT_STREQ(picture.title, "through ReadFilesFrom");
  EXPECT_EQ(picture.dwells[0], 3);  // stored column 0's last value is the bottom row's first pixel
  ReleasePicture();

  // A file gone by the time the start reads it is not taken, though the
  // early load may have read it.
  BeginEarlyLoad(path.c_str());
  ASSERT_EQ(unlink(path.c_str()), 0);
  EXPECT_EQ(ReadFilesFrom(path.c_str(), (folder / "BOUNDS.QVL").c_str()), kLoadCannotOpen);
  EXPECT_EQ(GlobalBlocksHeld(), 0u);
}

// A file put in the name's place once the early load has read the first is
// the one the start reads, and an early load that failed is tried again;
// nothing of the early load stays held, whether it is taken whole or by its
// header.
TEST_F(EarlyLoadTest, OtherOrFailedFileIsLoadedAgain) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> early;   // the file when the early load runs
    std::vector<std::uint8_t> later;   // the file put in its place before the start reads it
  };
  const std::vector<std::uint8_t> bad(7, 0);
  const Case cases[] = {
      {"replaced by another picture", Matrix(5, 4, 100, "before"), Matrix(6, 2, 7, "after")},
      {"bad early, good later", bad, Matrix(3, 3, 1, "after")},
      {"same bytes, new file", Matrix(5, 4, 100, "after"), Matrix(5, 4, 100, "after")},
  };
  using Take = bool (*)(const char*);
  const std::pair<const char*, Take> takes[] = {{"whole", TakeEarlyLoad}, {"header", TakeEarlyHeader}};
  for (const auto& [takeName, take] : takes)
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", taken " + takeName);
    WriteFileBytes(path, c.early);
    // Made while the first still exists, so it is another inode.
    const std::string replacement = folder / "replacement";
    WriteFileBytes(replacement, c.later);
    {
      // The replacement takes the name as soon as the early load has closed
      // the file it read.
      ScopedFaults seam;
      seam.AfterCall(Call::Close, [&] { return rename(replacement.c_str(), path.c_str()) == 0; });
      BeginEarlyLoad(path.c_str());
      if (take(path.c_str())) {
        // Taken by its header before the name moved on: its end says so.
        EXPECT_EQ(take, TakeEarlyHeader) << "a whole load of another file was taken";
        bool readAgain = false;
        EXPECT_NE(FinishEarlyLoad(&readAgain), kLoadOk);
        EXPECT_TRUE(readAgain);
      }
    }
    EXPECT_EQ(GlobalBlocksHeld(), 0u);
    ASSERT_EQ(LoadDwellMatrixFrom(path.c_str()), kLoadOk);
    EXPECT_STREQ(picture.title, "after");
    ReleasePicture();
  }
}

// The window opens on the size and title while the values still arrive;
// a render begun meanwhile colors them once they are in.
TEST_F(EarlyLoadTest, HeaderIsTakenWhileTheValuesArrive) {
  // Read in four pieces by the loader's own thread, held after the first.
  WriteFileBytes(path, Matrix(2000, 130, 5, "early"));
  ASSERT_EQ(LoadDwellMatrixFrom(path.c_str()), kLoadOk);
  const Loaded expected = Now(kLoadOk);
  ReleasePicture();
  {
    HeldLoad held;
    BeginEarlyLoad(path.c_str());
    ASSERT_TRUE(TakeEarlyHeader(path.c_str()));
    EXPECT_TRUE(EarlyLoadPending());
    EXPECT_EQ(picture.width, 2000);
    EXPECT_EQ(picture.height, 130);
    EXPECT_STREQ(picture.title, "early");
    InitBitmapHeader();
    boundaryTable = {};
    boundaryTable.records[0] = {0, 0.0f, {0, 40, 200}, {250, 200, 10}, 0, kBlack, kBlack};
    boundaryTable.records[1] = {800, 1.0f, kBlack, kBlack, 0, kBlack, kBlack};
    boundaryTable.last = 1;
    BeginRenderAhead();
    held.Release();
    bool readAgain = true;
    EXPECT_EQ(FinishEarlyLoad(&readAgain), kLoadOk);
    EXPECT_FALSE(readAgain);
    EXPECT_FALSE(EarlyLoadPending());
  }
  EXPECT_EQ(Now(kLoadOk).dwells, expected.dwells);
  ASSERT_TRUE(TakeRenderAhead());
  const std::vector<std::uint8_t> ahead(picture.pixels, picture.pixels + picture.height * picture.stride);
  RenderPicturePlain();
  EXPECT_EQ(ahead, std::vector<std::uint8_t>(picture.pixels, picture.pixels + picture.height * picture.stride))
      << "the colors made ahead are not those of the values loaded";
  boundaryTable = {};
}

// What goes wrong after the header is said when the rest is waited for, and
// nothing stays held; a file changed meanwhile is to be read again.
TEST_F(EarlyLoadTest, LateFailureOrChangeIsSaidAtTheEnd) {
  // Read in three pieces by the loader's own thread: held after the first,
  // failing at the second.
  WriteFileBytes(path, Matrix(400, 400, 5, "read error"));
  {
    HeldLoad held({Call::Pread, 2});
    BeginEarlyLoad(path.c_str());
    ASSERT_TRUE(TakeEarlyHeader(path.c_str()));
    BeginRenderAhead();
    held.Release();
    bool readAgain = true;
    EXPECT_EQ(FinishEarlyLoad(&readAgain), kLoadCannotOpen);
    EXPECT_FALSE(readAgain);
  }
  EXPECT_EQ(GlobalBlocksHeld(), 0u);
  EXPECT_FALSE(TakeRenderAhead());

  WriteFileBytes(path, Matrix(37, 21, 5, "before"));
  const std::string replacement = folder / "replacement";
  WriteFileBytes(replacement, Matrix(6, 2, 7, "after"));
  {
    HeldLoad held;
    BeginEarlyLoad(path.c_str());
    ASSERT_TRUE(TakeEarlyHeader(path.c_str()));
    ASSERT_EQ(std::rename(replacement.c_str(), path.c_str()), 0);
    held.Release();
    bool readAgain = false;
    EXPECT_NE(FinishEarlyLoad(&readAgain), kLoadOk);
    EXPECT_TRUE(readAgain);
  }
  EXPECT_EQ(GlobalBlocksHeld(), 0u);
  EXPECT_FALSE(EarlyLoadPending());
  ASSERT_EQ(ReadFilesBeforeMatrixFrom(path.c_str(), (folder / "BOUNDS.QVL").c_str()), kLoadOk);
  EXPECT_STREQ(picture.title, "after");
  EXPECT_FALSE(EarlyLoadPending()) << "with no early load the values are read at once";
}

// A tall picture's top rows, the rows a window shows first, come in and are
// colored before the others are read; the others follow, or fail, as in a
// load of the whole.
TEST_F(EarlyLoadTest, TallPicturesTopRowsComeFirst) {
  // Five columns in one piece, read by the loader's own thread: the head of
  // each column, then the whole piece.
  constexpr std::uint32_t kWidth = 5, kHeight = 3100, kTopRows = 1536;
  WriteFileBytes(path, Matrix(kWidth, kHeight, 5, "tall"));
  ASSERT_EQ(LoadDwellMatrixFrom(path.c_str()), kLoadOk);
  const Loaded expected = Now(kLoadOk);
  boundaryTable = {};
  boundaryTable.records[0] = {0, 0.0f, {0, 40, 200}, {250, 200, 10}, 0, kBlack, kBlack};
  boundaryTable.records[1] = {20000, 1.0f, kBlack, kBlack, 0, kBlack, kBlack};
  boundaryTable.last = 1;
  InitBitmapHeader();
  RenderPicturePlain();
  const std::vector<std::uint8_t> colors(picture.pixels, picture.pixels + picture.height * picture.stride);
  ReleasePicture();
  const std::size_t topFirst = kHeight - kTopRows;
  const auto rows = [](const std::int32_t* block, std::size_t first, std::size_t end) {
    return std::vector<std::int32_t>(block + first * kWidth, block + end * kWidth);
  };
  {
    // Held at the first read, before anything is stored, so that the block
    // can be marked, and again after the first read of the other rows.
    ScopedFaults seam;
    std::atomic<int> go{0};
    seam.AfterCall(Call::Pread, [&go, reads = 0u]() mutable {
      ++reads;
      if (reads == 1) go.wait(0);
      if (reads == kWidth + 1) go.wait(1);
      return reads > kWidth;
    });
    const auto release = [&go](int step) {
      go = step;
      go.notify_all();
    };
    BeginEarlyLoad(path.c_str());
    ASSERT_TRUE(TakeEarlyHeader(path.c_str()));
    InitBitmapHeader();
    std::fill(picture.dwells, picture.dwells + picture.pixelCount, -7);
    release(1);
    BeginRenderAhead({topFirst + 100, kHeight});
    ASSERT_TRUE(AwaitEarlyRows(topFirst, kHeight));
    EXPECT_EQ(rows(picture.dwells, topFirst, kHeight), rows(expected.dwells.data(), topFirst, kHeight));
    EXPECT_EQ(rows(picture.dwells, 0, topFirst), std::vector<std::int32_t>(topFirst * kWidth, -7))
        << "the other rows were stored before the top rows were said to be in";
    ASSERT_TRUE(RenderAheadColorsRows({topFirst + 100, kHeight}));
    EXPECT_FALSE(RenderAheadColorsRows({topFirst, kHeight})) << "rows the render ahead did not color first";
    const std::size_t shown = (topFirst + 100) * picture.stride;
    EXPECT_EQ(std::vector<std::uint8_t>(picture.pixels + shown, picture.pixels + kHeight * picture.stride),
              std::vector<std::uint8_t>(colors.begin() + shown, colors.end()));
    release(2);
    bool readAgain = true;
    EXPECT_EQ(FinishEarlyLoad(&readAgain), kLoadOk);
    EXPECT_FALSE(readAgain);
  }
  EXPECT_EQ(Now(kLoadOk).dwells, expected.dwells);
  ASSERT_TRUE(TakeRenderAhead());
  EXPECT_EQ(std::vector<std::uint8_t>(picture.pixels, picture.pixels + picture.height * picture.stride), colors);
  ReleasePicture();
  boundaryTable = {};

  // The first read of the other rows fails: the top rows were good, the load is not.
  {
    ScopedFaults seam({Call::Pread, kWidth + 1});
    BeginEarlyLoad(path.c_str());
    ASSERT_TRUE(TakeEarlyHeader(path.c_str()));
    EXPECT_TRUE(AwaitEarlyRows(topFirst, kHeight));
    EXPECT_FALSE(AwaitEarlyRows(0, kHeight)) << "rows beyond the top wait for the whole load";
    bool readAgain = true;
    EXPECT_EQ(FinishEarlyLoad(&readAgain), kLoadCannotOpen);
    EXPECT_FALSE(readAgain);
  }
  EXPECT_EQ(GlobalBlocksHeld(), 0u);
}

TEST_F(EarlyLoadTest, NothingBegunOrAbandonedHoldsNothing) {
  EXPECT_FALSE(TakeEarlyLoad(path.c_str()));
  EXPECT_FALSE(TakeEarlyHeader(path.c_str()));
  bool readAgain = true;
  EXPECT_EQ(FinishEarlyLoad(&readAgain), kLoadOk) << "nothing pending is nothing to wait for";
  EXPECT_FALSE(readAgain);
  EXPECT_TRUE(AwaitEarlyLoad());
  WriteFileBytes(path, Matrix(8, 8, 1, "abandoned"));
  BeginEarlyLoad(path.c_str());
  AbandonEarlyLoad();
  EXPECT_EQ(GlobalBlocksHeld(), 0u);
  EXPECT_FALSE(TakeEarlyLoad(path.c_str()));
}

}  // namespace
