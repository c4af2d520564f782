// "Spread by picture" on histograms of pictures built here: equal and typed
// shares, what the pixels between the boundaries then really are, and the
// ranges it refuses.
#include "image/spread_by_picture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "model/boundary_table.h"
#include "model/thousandths.h"
#include "tests/support/table_expectations.h"

namespace {

constexpr std::uint32_t kPixels = 10000;

// Records at 0, 0.1, 0.2, ... up to the closing record at 1.0.
BoundaryTable EvenTable(int records, std::uint32_t pixelCount = kPixels) {
  BoundaryTable table{};
  table.last = static_cast<std::int16_t>(records - 1);
  for (int i = 0; i < records; ++i) {
    Boundary& r = table.records[i];
    r.fraction = i == records - 1 ? 1.0f : FractionOfThousandths(static_cast<std::int16_t>(100 * i));
    r.threshold = TruncatedThreshold(r.fraction, pixelCount);
    r.rgbLo = {static_cast<std::uint8_t>(i), 0, 0};
  }
  return table;
}

PictureHistogram HistogramOf(const std::vector<std::int32_t>& dwells) {
  PictureHistogram h;
  TakePictureHistogram(dwells.data(), static_cast<std::uint32_t>(dwells.size()), &h);
  return h;
}

int NearestThousandth(float f) { return static_cast<int>(f * 1000.0 + 0.5); }

std::vector<int> ThousandthsOf(const BoundaryTable& table) {
  std::vector<int> out;
  for (int i = 0; i <= table.last; ++i) out.push_back(NearestThousandth(table.records[i].fraction));
  return out;
}

// Values 0 .. 9999 once each: the colored pixels spread evenly.
std::vector<std::int32_t> EvenPicture() {
  std::vector<std::int32_t> dwells(kPixels);
  std::iota(dwells.begin(), dwells.end(), 0);
  return dwells;
}

TEST(SpreadByPicture, EqualAndTypedSharesOfAnEvenPicture) {
  const PictureHistogram h = HistogramOf(EvenPicture());
  BoundaryTable table = EvenTable(5);  // 0, 0.1, 0.2, 0.3, 1.0
  ASSERT_TRUE(SpreadByPicture(table, h, 1, 3, nullptr, kPixels));
  EXPECT_EQ(ThousandthsOf(table), (std::vector<int>{0, 250, 500, 750, 1000}));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(table.records[i].fraction, FractionOfThousandths(static_cast<std::int16_t>(250 * i)));
    EXPECT_EQ(table.records[i].threshold, TruncatedThreshold(table.records[i].fraction, kPixels));
  }
  const double weights[] = {1, 1, 2, 4};
  ASSERT_TRUE(SpreadByPicture(table, h, 1, 3, weights, kPixels));
  EXPECT_EQ(ThousandthsOf(table), (std::vector<int>{0, 125, 250, 500, 1000}));
}

TEST(SpreadByPicture, ClustersAndInsidePixels) {
  // 6000 pixels in thousandth 100, 3000 in 400, 1000 in 800, and as many
  // inside pixels again, which count for no band.
  std::vector<std::int32_t> dwells;
  for (int i = 0; i < 6000; ++i) dwells.push_back(1000 + i % 9);
  for (int i = 0; i < 3000; ++i) dwells.push_back(4001 + i % 9);
  for (int i = 0; i < 1000; ++i) dwells.push_back(8001 + i % 9);
  dwells.resize(20000, 0);
  // With 20000 pixels thousandth k holds values from 20k: put them there.
  for (auto& d : dwells) d *= 2;
  const PictureHistogram h = HistogramOf(dwells);
  ASSERT_EQ(h.inside, 10000u);
  BoundaryTable table = EvenTable(3);
  table.records[1].fraction = 0.9f;
  // Half of 10000 lies inside the first cluster: the boundary goes just past
  // it (6000 below) rather than before it (0 below).
  ASSERT_TRUE(SpreadByPicture(table, h, 1, 1, nullptr, 20000));
  EXPECT_EQ(ThousandthsOf(table)[1], 101);
  // Shares 9 : 1 of the two bands: 9000 below, reached just past the second.
  const double weights[] = {9, 1};
  ASSERT_TRUE(SpreadByPicture(table, h, 1, 1, weights, 20000));
  EXPECT_EQ(ThousandthsOf(table)[1], 401);
}

TEST(SpreadByPicture, BandsThenColorEqualSharesOfTheRealPixels) {
  // A skewed picture: value v appears about v / 50 times. After the spread,
  // the pixels whose values fall between the thresholds differ by no more
  // than one thousandth's pixels.
  std::vector<std::int32_t> dwells;
  for (std::int32_t v = 1; v < 100000 && dwells.size() < 100000; ++v)
    for (int n = 0; n <= v / 5000; ++n) dwells.push_back(v);
  dwells.resize(100000, 0);
  const auto pixelCount = static_cast<std::uint32_t>(dwells.size());
  const PictureHistogram h = HistogramOf(dwells);
  BoundaryTable table = EvenTable(8, pixelCount);
  ASSERT_TRUE(SpreadByPicture(table, h, 2, 6, nullptr, pixelCount));  // record 1 stays at 0.1
  EXPECT_EQ(table.records[1].fraction, FractionOfThousandths(100));
  std::vector<std::uint64_t> perBand(7, 0);
  for (std::int32_t d : dwells) {
    if (d == 0) continue;
    int band = 0;
    while (band < 6 && table.records[band + 1].threshold <= d) ++band;
    ++perBand[band];
  }
  std::uint64_t widest = 0;
  const std::vector<std::uint64_t> below = PixelsBelowThousandths(h);
  for (int k = 0; k < 1000; ++k)
    widest = std::max(widest, below[k + 1] - below[k]);
  for (int b = 1; b < 7; ++b) {
    EXPECT_NEAR(static_cast<double>(perBand[b]), static_cast<double>(perBand[1] + perBand[2] +
                                      perBand[3] + perBand[4] + perBand[5] + perBand[6]) / 6,
                static_cast<double>(widest))
        << b;
  }
  for (int i = 1; i < 7; ++i) EXPECT_LT(table.records[i].fraction, table.records[i + 1].fraction);
}

TEST(SpreadByPicture, RefusesWhatCannotMove) {
  const PictureHistogram h = HistogramOf(EvenPicture());
  BoundaryTable table = EvenTable(5);
  const BoundaryTable before = table;
  const double badWeights[] = {1, 0, 1, 1};
  EXPECT_FALSE(SpreadByPicture(table, h, 0, 2, nullptr, kPixels));   // the first record
  EXPECT_FALSE(SpreadByPicture(table, h, 1, 4, nullptr, kPixels));   // the closing record
  EXPECT_FALSE(SpreadByPicture(table, h, 3, 2, nullptr, kPixels));
  EXPECT_FALSE(SpreadByPicture(table, h, 1, 3, badWeights, kPixels));
  // Three records to place between 0.1 and 0.103: only two counts between.
  table.records[4].fraction = FractionOfThousandths(103);
  table.records[0].fraction = FractionOfThousandths(100);
  const BoundaryTable squeezed = table;
  EXPECT_FALSE(SpreadByPicture(table, h, 1, 3, nullptr, kPixels));
  EXPECT_TRUE(SameTable(table, squeezed));
  table = before;
  ASSERT_TRUE(SpreadByPicture(table, h, 1, 3, nullptr, kPixels));
}

}  // namespace
