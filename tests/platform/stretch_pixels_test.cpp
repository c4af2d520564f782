// The arithmetic of a stretched paint on blocks small enough to check by
// hand: halving averages each 2 x 2 square, a third of a pixel weighs a third,
// growing repeats pixels, and a part of the view equals that part of the whole.
#include "platform/stretch_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A bottom-up block of width x height whose pixel (x, y from the top) has
// blue = value(x, y), green = 255 - blue, red = 7; rows padded to 4 bytes.
struct Block {
  int width, height;
  std::size_t stride;
  std::vector<std::uint8_t> bytes;
  template <typename Value>
  Block(int w, int h, Value value) : width(w), height(h), stride((w * 3 + 3) / 4 * 4) {
    bytes.assign(stride * h, 0xEE);  // the pad bytes must never show
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        std::uint8_t* pixel = &bytes[(h - 1 - y) * stride + 3 * x];
        pixel[0] = static_cast<std::uint8_t>(value(x, y));
        pixel[1] = static_cast<std::uint8_t>(255 - pixel[0]);
        pixel[2] = 7;
      }
    }
  }
  PixelRows Rows() const { return PixelRows{bytes.data(), width, height, stride, true}; }
};

std::vector<std::uint32_t> Stretch(const Block& block, StretchArea area, unsigned threads = 1) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(area.visibleWidth) * area.visibleHeight);
  StretchPixels(block.Rows(), area, out.data(), area.visibleWidth, threads);
  return out;
}

std::uint32_t Pixel(int blue) { return 0xFF070000u | ((255u - blue) << 8) | blue; }

TEST(StretchPixels, HalvingAveragesEachSquareAndPadBytesNeverShow) {
  // 6 x 4: rows of 18 bytes padded to 20. blue = 40 x + 10 y.
  const Block block(6, 4, [](int x, int y) { return 40 * x + 10 * y; });
  const auto out = Stretch(block, {0, 0, 6, 4, 3, 2, 0, 0, 3, 2});
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // The mean of 40 (2x, 2x+1) and 10 (2y, 2y+1): 80 x + 20 + 20 y + 5.
      EXPECT_EQ(out[y * 3 + x], Pixel(80 * x + 20 + 20 * y + 5)) << x << "," << y;
    }
  }
}

TEST(StretchPixels, FractionalCoverageIsWeightedByItsShare) {
  // Three columns into two: the middle column is shared half and half, so
  // device pixel 0 is (1 * a + 0.5 * b) / 1.5.
  const Block block(3, 1, [](int x, int) { return x == 0 ? 30 : x == 1 ? 90 : 240; });
  const auto out = Stretch(block, {0, 0, 3, 1, 2, 1, 0, 0, 2, 1});
  EXPECT_EQ(out[0], Pixel(50));   // (30 + 45) / 1.5
  EXPECT_EQ(out[1], Pixel(190));  // (45 + 240) / 1.5
}

TEST(StretchPixels, GrowingMakesBlocksAndASourceRectangleMovesTheView) {
  const Block block(4, 3, [](int x, int y) { return 20 * x + 60 * y; });
  // Columns 1 and 2 of rows 1 and 2, three times as large.
  const auto out = Stretch(block, {1, 1, 2, 2, 6, 6, 0, 0, 6, 6});
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(out[y * 6 + x], Pixel(20 * (1 + x / 3) + 60 * (1 + y / 3))) << x << "," << y;
    }
  }
}

TEST(StretchPixels, APartOfTheViewIsThatPartOfTheWholeOnAnyNumberOfThreads) {
  const Block block(257, 190, [](int x, int y) { return (x * 37 + y * 91) % 256; });
  for (const auto& shown : {std::pair{100, 74}, std::pair{700, 517}}) {
    const StretchArea whole{0, 0, 257, 190, shown.first, shown.second, 0, 0, shown.first,
                            shown.second};
    const auto all = Stretch(block, whole, 1);
    EXPECT_EQ(Stretch(block, whole, 7), all);
    const StretchArea part{0, 0, 257, 190, shown.first, shown.second, 13, 29, 40, 31};
    const auto piece = Stretch(block, part, 3);
    for (int y = 0; y < 31; ++y) {
      for (int x = 0; x < 40; ++x) {
        ASSERT_EQ(piece[y * 40 + x], all[(29 + y) * shown.first + 13 + x]) << x << "," << y;
      }
    }
  }
}

}  // namespace
