// The picture's histogram: values counted into the eighths of the thousandth
// whose thresholds hold them, inside, negative and too large values apart,
// the same on any number of threads.
#include "image/picture_histogram.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

#include "model/boundary_table.h"
#include "model/thousandths.h"

namespace {

std::uint64_t BinsOfThousandth(const PictureHistogram& h, int k) {
  std::uint64_t sum = 0;
  for (int j = 0; j < kHistogramStepsPerThousandth; ++j) sum += h.bins[k * kHistogramStepsPerThousandth + j];
  return sum;
}

TEST(PictureHistogram, ValuesLandInTheThousandthOfTheirBand) {
  // 10,000 pixels: thresholds of thousandth k lie at or one below 10k.
  std::vector<std::int32_t> dwells(10000, 0);
  const std::int32_t values[] = {1, 9, 10, 2499, 2500, 6999, 7000, 9999, 10000, 12000, -5, 0};
  for (std::size_t i = 0; i < std::size(values); ++i) dwells[i] = values[i];
  PictureHistogram h;
  TakePictureHistogram(dwells.data(), 10000, &h);
  EXPECT_EQ(h.pixelCount, 10000u);
  EXPECT_EQ(h.inside, 10000u - std::size(values) + 1);
  EXPECT_EQ(h.below, 1u);
  EXPECT_EQ(h.beyond, 2u);  // 10000 and 12000
  // 0.7 as a float lies below 0.7, so thousandth 700 starts at 6999.
  ASSERT_EQ(ThousandthThreshold(700, 10000), 6999);
  struct {
    int thousandth;
    std::uint64_t count;
  } expected[] = {{0, 2}, {1, 1}, {249, 1}, {250, 1}, {699, 0}, {700, 2}, {999, 1}};
  for (const auto& e : expected) EXPECT_EQ(BinsOfThousandth(h, e.thousandth), e.count) << e.thousandth;
  std::uint64_t total = h.inside + h.below + h.beyond;
  for (std::uint64_t b : h.bins) total += b;
  EXPECT_EQ(total, 10000u);
  // Thousandth 0 holds values 0 to 9, cut at 0, 1, 2, 3, 5, 6, 7, 8: value 0
  // alone would be the first part, but it is counted apart.
  EXPECT_EQ(h.bins[0], 0u);
  EXPECT_EQ(h.bins[1], 1u);
  EXPECT_EQ(h.bins[7], 1u);
}

TEST(PictureHistogram, EveryThousandthMatchesTheBandOfABoundaryStoredThere) {
  // Each value once: a thousandth's bins add up to its thresholds' distance,
  // and each eighth to an eighth of it within one.
  for (std::uint32_t pixelCount : {7u, 1000u, 123457u}) {
    std::vector<std::int32_t> dwells(pixelCount);
    std::iota(dwells.begin(), dwells.end(), 0);
    PictureHistogram h;
    TakePictureHistogram(dwells.data(), pixelCount, &h, 3);
    for (int k = 0; k < kHistogramThousandths; ++k) {
      const std::int64_t low = ThousandthThreshold(k, pixelCount);
      const std::int64_t width = ThousandthThreshold(k + 1, pixelCount) - low;
      const bool holdsZero = low == 0 && width > 0;  // value 0 is counted apart
      EXPECT_EQ(static_cast<std::int64_t>(BinsOfThousandth(h, k)), width - (holdsZero ? 1 : 0))
          << pixelCount << " " << k;
      for (int j = 0; j < kHistogramStepsPerThousandth && !holdsZero; ++j) {
        const double eighth = static_cast<double>(width) / kHistogramStepsPerThousandth;
        EXPECT_NEAR(static_cast<double>(h.bins[k * kHistogramStepsPerThousandth + j]), eighth, 1.0)
            << pixelCount << " " << k << " " << j;
      }
    }
    EXPECT_EQ(PixelsBelowThousandths(h)[kHistogramThousandths], pixelCount - 1u);
  }
}

TEST(PictureHistogram, AnyNumberOfThreadsCountsAlike) {
  const std::uint32_t pixelCount = 1u << 21;
  std::vector<std::int32_t> dwells(pixelCount);
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int32_t> value(-1000, static_cast<std::int32_t>(pixelCount) + 1000);
  for (auto& d : dwells) d = random() % 5 == 0 ? 0 : value(random);
  PictureHistogram one, many;
  TakePictureHistogram(dwells.data(), pixelCount, &one, 1);
  TakePictureHistogram(dwells.data(), pixelCount, &many, 0);
  EXPECT_EQ(one.inside, many.inside);
  EXPECT_EQ(one.below, many.below);
  EXPECT_EQ(one.beyond, many.beyond);
  for (int b = 0; b < kHistogramBins; ++b) ASSERT_EQ(one.bins[b], many.bins[b]) << "bin " << b;
  // Checked against the thresholds themselves for one thousandth.
  const std::int32_t low = ThousandthThreshold(321, pixelCount);
  const std::int32_t high = ThousandthThreshold(322, pixelCount);
  std::uint64_t inThousandth = 0;
  for (std::int32_t d : dwells) inThousandth += d >= low && d < high && d != 0;
  EXPECT_EQ(BinsOfThousandth(one, 321), inThousandth);
}

TEST(PictureHistogram, NoPixelsNoCounts) {
  PictureHistogram h;
  h.inside = 99;
  TakePictureHistogram(nullptr, 0, &h);
  EXPECT_EQ(h.inside, 0u);
  EXPECT_EQ(PixelsBelowThousandths(h)[1000], 0u);
}

}  // namespace
