// The render pass: bytes in blue, green, red order, pad bytes untouched, the
// wait cursor around it, and the fast pass bit for bit equal to the plain
// sweep on random tables and values.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "image/color_bands.h"
#include "image/picture.h"
#include "image/render.h"
#include "image/worker_pool.h"
#include "platform/cursors.h"
#include "tests/support/fault_injection.h"
#include "tests/image/dwell_file_fixture.h"

namespace {

class RenderPassTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPicture(); }
  void TearDown() override {
    ResetPicture();
    boundaryTable = {};
  }
  void MakePicture(std::uint16_t width, std::uint16_t height) {
    ASSERT_EQ(ObtainPictureBlocks(width, height), kLoadOk);
    InitBitmapHeader();
  }
  std::size_t BitmapBytes() const { return 40 + picture.height * picture.stride; }
};

void SingleBandTable(std::uint32_t pixelCount, Rgb color) {
  boundaryTable = {};
  boundaryTable.records[0] = {0, 0.0f, color, color, 0, kBlack, kBlack};
  boundaryTable.records[1] = {static_cast<std::int32_t>(pixelCount), 1.0f, color, color, 0, kBlack, kBlack};
  boundaryTable.last = 1;
}

TEST_F(RenderPassTest, PixelsAreStoredBlueGreenRedAndPadBytesStayZero) {
  MakePicture(5, 2);
  SingleBandTable(picture.pixelCount, {10, 20, 30});
  for (std::uint32_t k = 0; k < picture.pixelCount; ++k) picture.dwells[k] = static_cast<std::int32_t>(k + 1);
  for (auto render : {RenderPicture, RenderPicturePlain}) {
    std::memset(picture.pixels, 0, 2 * 16);
    picture.rendered = false;
    render();
    EXPECT_TRUE(picture.rendered);
    for (std::size_t r = 0; r < 2; ++r) {
      const std::uint8_t* row = picture.pixels + r * 16;
      for (std::size_t x = 0; x < 5; ++x) {
        EXPECT_EQ(row[3 * x], 30);
        EXPECT_EQ(row[3 * x + 1], 20);
        EXPECT_EQ(row[3 * x + 2], 10);
      }
      EXPECT_EQ(row[15], 0) << "pad byte of row " << r;
    }
  }
}

TEST_F(RenderPassTest, DwellValuesMapToTheirOwnPixel) {
  // Each value's color is its own position, so a misplaced pixel shows.
  MakePicture(7, 3);
  boundaryTable = {};
  boundaryTable.records[0] = {0, 0.0f, {0, 0, 0}, {255, 255, 255}, 0, kBlack, kBlack};
  boundaryTable.records[1] = {255, 1.0f, kBlack, kBlack, 0, kBlack, kBlack};
  boundaryTable.last = 1;
  for (std::uint32_t k = 0; k < 21; ++k) picture.dwells[k] = static_cast<std::int32_t>(10 * k + 1);
  RenderPicture();
  for (std::uint32_t k = 0; k < 21; ++k) {
    const std::uint8_t* pixel = picture.pixels + (k / 7) * picture.stride + 3 * (k % 7);
    EXPECT_EQ(pixel[0], 10 * k + 1) << k;
  }
}

TEST_F(RenderPassTest, EmptyPictureRendersNothingAndIsRendered) {
  MakePicture(0, 4);
  SingleBandTable(0, kWhite);
  const std::vector<std::uint8_t> before(picture.bitmap, picture.bitmap + BitmapBytes());
  RenderPicture();
  EXPECT_TRUE(picture.rendered);
  EXPECT_EQ(std::vector<std::uint8_t>(picture.bitmap, picture.bitmap + BitmapBytes()), before);
}

std::vector<std::string> cursorLog;

TEST_F(RenderPassTest, RunsUnderTheWaitCursorAndRestoresTheOldOne) {
  static const CursorCalls recording = {
      [](HINSTANCE, LPCSTR name) -> HCURSOR {
        cursorLog.push_back(name == IDC_WAIT ? "load wait" : "load other");
        return HCURSOR(77);
      },
      [](HCURSOR cursor) -> HCURSOR {
        cursorLog.push_back("set " + std::to_string(cursor.value));
        return HCURSOR(5);
      },
      [](BOOL show) {
        cursorLog.push_back(show ? "show" : "hide");
        return 0;
      }};
  MakePicture(3, 3);
  SingleBandTable(picture.pixelCount, kWhite);
  for (int k = 0; k < 9; ++k) picture.dwells[k] = k;
  cursorLog.clear();
  SetCursorCalls(&recording);
  RenderPicture();
  SetCursorCalls(nullptr);
  EXPECT_EQ(cursorLog, (std::vector<std::string>{"load wait", "set 77", "show", "hide", "set 5"}));
}

// Random tables that reach every corner: stripes of either sign, unsorted,
// equal and extreme thresholds, wrapping bands, a closing record at
// pixelCount or not.
void RandomTable(std::mt19937& random, std::uint32_t pixelCount) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto color = [&] {
    return Rgb{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
               static_cast<std::uint8_t>(random())};
  };
  boundaryTable = {};
  const int last = pick(4) == 0 ? pick(kBoundaryCapacity) : 1 + pick(12);
  boundaryTable.last = static_cast<std::int16_t>(last);
  const bool sorted = pick(3) != 0;
  for (int i = 0; i <= last; ++i) {
    Boundary& b = boundaryTable.records[i];
    if (sorted) {
      b.threshold = static_cast<std::int32_t>(static_cast<std::uint64_t>(pixelCount) * i / (last + 1));
    } else {
      const std::int32_t extremes[] = {INT32_MIN, INT32_MAX, 0, -1, 1};
      b.threshold = pick(5) == 0 ? extremes[pick(5)] : static_cast<std::int32_t>(random() % 4001) - 2000;
    }
    if (i > 0 && pick(6) == 0) b.threshold = boundaryTable.records[i - 1].threshold;
    b.rgbLo = color();
    b.rgbHi = color();
    b.altLo = color();
    b.altHi = color();
    const std::int16_t stripes[] = {0, 0, 0, 1, -1, 7, -100, 32767, -32768};
    b.stripe = pick(3) == 0 ? static_cast<std::int16_t>(random()) : stripes[pick(9)];
  }
  if (pick(2) == 0) boundaryTable.records[last].threshold = static_cast<std::int32_t>(pixelCount);
}

std::int32_t RandomDwell(std::mt19937& random, const std::vector<std::int32_t>& pool) {
  switch (random() % 8) {
    case 0: return INT32_MIN + static_cast<std::int32_t>(random() % 3);
    case 1: return INT32_MAX - static_cast<std::int32_t>(random() % 3);
    case 2: return 0;
    case 3: return static_cast<std::int32_t>(random());
    case 4: {  // at or next to a threshold
      const Boundary& b = boundaryTable.records[random() % (boundaryTable.last + 1)];
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(b.threshold) + (random() % 3) - 1);
    }
    default: return pool[random() % pool.size()];  // repeats, as in a real picture
  }
}

TEST_F(RenderPassTest, BandSearchGivesWhatColorOfDwellGives) {
  std::mt19937 random(12345);
  picture.pixelCount = 10000;
  std::vector<std::int32_t> pool(64);
  for (int trial = 0; trial < 300; ++trial) {
    RandomTable(random, picture.pixelCount);
    for (auto& v : pool) v = static_cast<std::int32_t>(random() % 20001) - 10000;
    ColorBands bands;
    TakeColorBands(boundaryTable, picture.pixelCount, &bands);
    for (int n = 0; n < 300; ++n) {
      const std::int32_t value = RandomDwell(random, pool);
      ASSERT_EQ(ColorFromBands(bands, value), ColorOfDwell(value)) << "trial " << trial << " value " << value;
    }
  }
}

TEST_F(RenderPassTest, BandSearchAgreesWhereAChannelIsNearlyWhole) {
  // Small bands make t * d + from land on or next to integers, where double
  // and extended rounding part ways (1/3 * 3 is 1 in one and not the other).
  picture.pixelCount = 100000;
  const std::uint8_t ends[][2] = {{0, 3}, {0, 255}, {255, 0}, {10, 17}, {200, 199}, {1, 129}, {77, 74}};
  for (std::int32_t width = 1; width <= 64; ++width) {
    boundaryTable = {};
    boundaryTable.records[0].threshold = 1000;
    boundaryTable.records[1].threshold = 1000 + width;
    boundaryTable.records[2].threshold = 100000;
    boundaryTable.last = 2;
    for (const auto& end : ends) {
      // Channels whose start and end are equal sit on an integer for every value.
      for (bool equalChannels : {false, true}) {
        boundaryTable.records[0].rgbLo = {end[0], end[1], end[0]};
        boundaryTable.records[0].rgbHi = equalChannels ? Rgb{end[1], end[1], end[0]}
                                                       : Rgb{end[1], end[0], static_cast<std::uint8_t>(end[1] / 3)};
        ColorBands bands;
        TakeColorBands(boundaryTable, picture.pixelCount, &bands);
        for (std::int32_t value = 1000 - 3 * width; value < 1000 + width; ++value) {
          ASSERT_EQ(ColorFromBands(bands, value), ColorOfDwell(value)) << "width " << width << " value " << value;
        }
      }
    }
  }
}

TEST_F(RenderPassTest, FastPassMatchesThePlainSweepBitForBit) {
  std::mt19937 random(987);
  struct Size {
    std::uint16_t width, height;
    unsigned threads;
  } sizes[] = {{1, 1, 1}, {5, 3, 1}, {97, 61, 1}, {640, 421, 4}, {1023, 300, 0}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    MakePicture(size.width, size.height);
    for (int trial = 0; trial < 6; ++trial) {
      RandomTable(random, picture.pixelCount);
      std::vector<std::int32_t> pool(1 + random() % 5000);
      for (auto& v : pool) v = static_cast<std::int32_t>(random() % (2 * picture.pixelCount + 1)) -
                               static_cast<std::int32_t>(picture.pixelCount / 4);
      // Values from a pool; nearly every value new, so the pass also runs
      // rows without its cache; or runs of one value of any length, as in
      // real pictures, where whole groups of pixels share one.
      std::int32_t run = 0;
      for (std::uint32_t k = 0; k < picture.pixelCount; ++k) {
        switch (trial % 3) {
          case 0: picture.dwells[k] = RandomDwell(random, pool); break;
          case 1: picture.dwells[k] = static_cast<std::int32_t>(random()); break;
          default:
            if (k == 0 || random() % 12 == 0) run = RandomDwell(random, pool);
            picture.dwells[k] = run;
        }
      }

      std::memset(picture.pixels, 0x5A, picture.height * picture.stride);
      RenderPicturePlain();
      const std::vector<std::uint8_t> expected(picture.bitmap, picture.bitmap + BitmapBytes());
      // Rows written through the cache, and past it as for a large picture.
      for (PixelStores stores : {PixelStores::kChosen, PixelStores::kPastCache}) {
        std::memset(picture.pixels, 0x5A, picture.height * picture.stride);
        RenderPictureWithThreads(size.threads, stores);
        ASSERT_EQ(std::memcmp(picture.bitmap, expected.data(), expected.size()), 0)
            << "trial " << trial << (stores == PixelStores::kPastCache ? ", past the cache" : "");
      }
    }
    ResetPicture();
  }
}

TEST_F(RenderPassTest, NarrowAndOddRowsWithCrowdedCacheBucketsMatchThePlainSweep) {
  // Rows too short for a group of eight, rows that end inside one, and a
  // pool of values large enough that many share a cache bucket, two or
  // three to one, yet repeating often enough that the cache stays in use.
  // Runs of one value make groups that repeat the value before them, groups
  // that start a new one, and groups of two runs.
  std::mt19937 random(31337);
  const std::uint16_t widths[] = {1, 2, 3, 7, 8, 9, 10, 11, 12, 15, 16, 17, 19, 24, 27, 67, 131};
  for (std::uint16_t width : widths) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    MakePicture(width, static_cast<std::uint16_t>(60000 / width));
    RandomTable(random, picture.pixelCount);
    std::vector<std::int32_t> pool(8000);
    for (auto& v : pool) v = static_cast<std::int32_t>(random() % picture.pixelCount) + 1;
    std::int32_t run = pool[0];
    for (std::uint32_t k = 0; k < picture.pixelCount; ++k) {
      if (random() % 4 == 0) run = pool[random() % pool.size()];
      picture.dwells[k] = run;
    }
    std::memset(picture.pixels, 0x5A, picture.height * picture.stride);
    RenderPicturePlain();
    const std::vector<std::uint8_t> expected(picture.bitmap, picture.bitmap + BitmapBytes());
    for (unsigned threads : {1u, 3u}) {
      for (PixelStores stores : {PixelStores::kThroughCache, PixelStores::kPastCache}) {
        std::memset(picture.pixels, 0x5A, picture.height * picture.stride);
        RenderPictureWithThreads(threads, stores);
        ASSERT_EQ(std::memcmp(picture.bitmap, expected.data(), expected.size()), 0)
            << threads << " threads" << (stores == PixelStores::kPastCache ? ", past the cache" : "");
      }
    }
    ResetPicture();
  }
}

// A picture large enough for several threads, its values repeating so that
// the cache is used, and the plain sweep's bytes to hold the pass to.
std::vector<std::uint8_t> PictureForThreads(std::mt19937& random) {
  EXPECT_EQ(ObtainPictureBlocks(701, 600), kLoadOk);
  InitBitmapHeader();
  RandomTable(random, picture.pixelCount);
  std::vector<std::int32_t> pool(3000);
  for (auto& v : pool) v = static_cast<std::int32_t>(random() % picture.pixelCount);
  for (std::uint32_t k = 0; k < picture.pixelCount; ++k) picture.dwells[k] = RandomDwell(random, pool);
  std::memset(picture.pixels, 0x5A, picture.height * picture.stride);  // the pad bytes too
  RenderPicturePlain();
  std::vector<std::uint8_t> expected(picture.bitmap, picture.bitmap + 40 + picture.height * picture.stride);
  std::memset(picture.pixels, 0x5A, picture.height * picture.stride);
  return expected;
}

TEST_F(RenderPassTest, WithoutItsCachesOrItsThreadsThePassGivesTheSamePixels) {
  std::mt19937 random(4242);
  const std::vector<std::uint8_t> expected = PictureForThreads(random);
  int allocations = 0;
  {
    ReleaseWorkers();
    ScopedFaults counting;
    RenderPicture();
    allocations = counting.Count(Call::Alloc);
  }
  ASSERT_EQ(std::memcmp(picture.bitmap, expected.data(), expected.size()), 0);
  ASSERT_GE(allocations, 1);  // a cache for each part
  for (int nth = 1; nth <= allocations; ++nth) {
    SCOPED_TRACE(nth);
    ReleaseWorkers();
    std::memset(picture.pixels, 0x5A, picture.height * picture.stride);
    ScopedFaults faults({Call::Alloc, nth});
    RenderPicture();
    EXPECT_TRUE(faults.Fired());
    ASSERT_EQ(std::memcmp(picture.bitmap, expected.data(), expected.size()), 0);
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// The address space held to a little more than the process uses: helper
// stacks and caches cannot all be had, and the pass goes on with what it has.
TEST_F(RenderPassTest, UnderAnAddressSpaceLimitThePassGivesTheSamePixelsAndNoSignal) {
  std::mt19937 random(77);
  const std::vector<std::uint8_t> expected = PictureForThreads(random);
  for (std::size_t headroom : {std::size_t{0}, std::size_t{3} << 20}) {
    SCOPED_TRACE(headroom);
    ReleaseWorkers();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      long pages = 0;
      std::FILE* statm = std::fopen("/proc/self/statm", "r");
      if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) _exit(3);
      std::fclose(statm);
      const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
      const rlimit limit = {used + headroom, used + headroom};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
      RenderPicture();
      _exit(std::memcmp(picture.bitmap, expected.data(), expected.size()) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}
#endif

}  // namespace
