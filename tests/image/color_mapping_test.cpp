// Dwell values to colors: the worked example, the value-0 rule, stripes,
// wrapping channels and the corners of the band search.
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>

#include "image/color_arithmetic.h"
#include "image/picture.h"
#include "image/render.h"
#include "tests/image/dwell_file_fixture.h"

namespace {

constexpr Rgb Gray(std::uint8_t level) { return {level, level, level}; }

void SetTable(std::uint32_t pixelCount, std::initializer_list<Boundary> records) {
  boundaryTable = {};
  int i = 0;
  for (const Boundary& record : records) boundaryTable.records[i++] = record;
  boundaryTable.last = static_cast<std::int16_t>(i - 1);
  picture.pixelCount = pixelCount;
}

Boundary Plain(std::int32_t threshold, Rgb lo, Rgb hi) {
  return {threshold, 0.0f, lo, hi, 0, kBlack, kBlack};
}

Boundary Striped(std::int32_t threshold, Rgb lo, Rgb hi, std::int16_t stripe, Rgb altLo, Rgb altHi) {
  return {threshold, 0.0f, lo, hi, stripe, altLo, altHi};
}

class ColorMappingTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPicture(); }
  void TearDown() override {
    ResetPicture();
    boundaryTable = {};
  }
};

TEST_F(ColorMappingTest, WorkedExample) {
  SetTable(1000, {Plain(0, Gray(255), Gray(128)), Plain(500, Gray(128), Gray(192)),
                  Plain(1000, {0, 0, 64}, {0, 0, 64})});
  const std::pair<std::int32_t, Rgb> cases[] = {
      {250, Gray(191)}, {500, Gray(128)}, {750, Gray(160)}, {1000, {0, 0, 64}}, {0, {0, 0, 64}},
      {-250, Gray(62)},  // t = -0.5: 318.5 wraps to 62
  };
  for (auto [value, expected] : cases) EXPECT_EQ(ColorOfDwell(value), expected) << value;
}

TEST_F(ColorMappingTest, ValueZeroFollowsTheClosingRecordOnlyAtPixelCount) {
  const Boundary closing = Striped(1000, {9, 8, 7}, {6, 5, 4}, 3, {1, 2, 3}, {3, 2, 1});
  SetTable(1000, {Plain(-50, kWhite, kWhite), closing});
  EXPECT_EQ(ColorOfDwell(0), (Rgb{9, 8, 7}));  // its rgbLo, stripes or not
  SetTable(1001, {Plain(-50, kWhite, kWhite), closing});
  EXPECT_EQ(ColorOfDwell(0), kBlack);
  EXPECT_EQ(ColorOfDwell(1), kWhite);
}

TEST_F(ColorMappingTest, ThresholdsStartTheirBandExactly) {
  SetTable(300, {Plain(0, Gray(0), Gray(255)), Plain(100, {7, 77, 177}, Gray(0)),
                 Plain(200, {1, 2, 3}, {200, 100, 50}), Plain(300, Gray(9), Gray(9))});
  EXPECT_EQ(ColorOfDwell(100), (Rgb{7, 77, 177}));
  EXPECT_EQ(ColorOfDwell(200), (Rgb{1, 2, 3}));
  // A falling channel may reach its end color through the truncation; a rising one stays below.
  EXPECT_EQ(ColorOfDwell(199).red, 0);
  EXPECT_EQ(ColorOfDwell(99).red, 252);
}

TEST_F(ColorMappingTest, EqualThresholdsSkipTheEmptyBandAndNeverDivideByZero) {
  SetTable(400, {Plain(0, Gray(10), Gray(20)), Plain(200, Gray(30), Gray(40)),
                 Plain(200, Gray(50), Gray(60)), Plain(400, Gray(70), Gray(70))});
  EXPECT_EQ(ColorOfDwell(199), Gray(19));
  EXPECT_EQ(ColorOfDwell(200), Gray(50));  // band 1 is never chosen
  EXPECT_EQ(ColorOfDwell(300), Gray(55));
  // Band 0 with no width: values below it take its start color.
  SetTable(400, {Plain(100, Gray(11), Gray(99)), Plain(100, Gray(50), Gray(60)), Plain(400, kBlack, kBlack)});
  EXPECT_EQ(ColorOfDwell(50), Gray(11));
  EXPECT_EQ(ColorOfDwell(INT32_MIN), Gray(11));
  EXPECT_EQ(InterpolateColor(50, 0, Gray(11), Gray(99)), Gray(11));
}

TEST_F(ColorMappingTest, StripesCountFromZeroWhateverTheirSign) {
  const Rgb main = Gray(10), alternate = Gray(200);
  for (std::int16_t stripe : {std::int16_t{100}, std::int16_t{-100}}) {
    SCOPED_TRACE(stripe);
    SetTable(1000, {Striped(0, main, main, stripe, alternate, alternate), Plain(1000, kBlack, kBlack)});
    EXPECT_EQ(ColorOfDwell(50), alternate);
    EXPECT_EQ(ColorOfDwell(150), main);
    EXPECT_EQ(ColorOfDwell(250), alternate);
    EXPECT_EQ(ColorOfDwell(99), alternate);
    EXPECT_EQ(ColorOfDwell(100), main);
    EXPECT_EQ(ColorOfDwell(-150), main);  // q = -1: odd
    EXPECT_EQ(ColorOfDwell(-250), alternate);
  }
  // The most negative value by -1 is 2147483648: even, no trap.
  SetTable(1000, {Striped(0, main, main, -1, alternate, alternate), Plain(1000, kBlack, kBlack)});
  EXPECT_EQ(ColorOfDwell(INT32_MIN), alternate);
  EXPECT_EQ(ColorOfDwell(INT32_MIN + 1), main);
  // The stripe chooses the colors only; t still spans the whole band.
  SetTable(1024, {Striped(0, Gray(0), Gray(128), 128, Gray(100), Gray(228)), Plain(1024, kBlack, kBlack)});
  EXPECT_EQ(ColorOfDwell(192), Gray(24));   // q = 1, t = 0.1875
  EXPECT_EQ(ColorOfDwell(320), Gray(140));  // q = 2, t = 0.3125
}

TEST_F(ColorMappingTest, ExtrapolatedChannelsWrapToTheirLowEightBits) {
  // t = -381/256 exactly: 190.5 + 128 = 318.5 -> 318 -> 62.
  SetTable(512, {Plain(0, Gray(128), Gray(0)), Plain(256, Gray(0), Gray(0)), Plain(512, kBlack, kBlack)});
  EXPECT_EQ(ColorOfDwell(-381), Gray(62));
  // t = -1.37: -13.7 + 10 = -3.7 -> -3 -> 253.
  SetTable(200, {Plain(0, Gray(10), Gray(20)), Plain(100, kBlack, kBlack), Plain(200, kBlack, kBlack)});
  EXPECT_EQ(ColorOfDwell(-137), Gray(253));
  // The denominator wraps as a 32-bit difference: INT32_MIN to INT32_MAX is -1.
  SetTable(0, {Plain(INT32_MIN, Gray(0), Gray(1)), Plain(INT32_MAX, kBlack, kBlack)});
  EXPECT_EQ(BandDenominator(INT32_MIN, INT32_MAX), -1);
  EXPECT_EQ(ColorOfDwell(INT32_MIN + 5), Gray(251));  // t = -5: x = -5 -> 251
}

TEST_F(ColorMappingTest, AtAndBeyondTheClosingRecordTheStartColorHolds) {
  SetTable(1000, {Plain(0, kBlack, kWhite), Striped(1000, {1, 2, 3}, {90, 90, 90}, 7, {4, 5, 6}, {80, 80, 80})});
  EXPECT_EQ(ColorOfDwell(1000), (Rgb{4, 5, 6}));  // q = 142: even, the alternate start
  EXPECT_EQ(ColorOfDwell(1007), (Rgb{1, 2, 3}));
  EXPECT_EQ(ColorOfDwell(INT32_MAX), (Rgb{4, 5, 6}));
  // With only the closing record every value but 0 ends there.
  SetTable(1000, {Plain(1000, {3, 4, 5}, kWhite)});
  EXPECT_EQ(ColorOfDwell(-7), (Rgb{3, 4, 5}));
  EXPECT_EQ(ColorOfDwell(5000), (Rgb{3, 4, 5}));
  EXPECT_EQ(ColorOfDwell(0), (Rgb{3, 4, 5}));
}

TEST_F(ColorMappingTest, UnsortedThresholdsStopAtTheFirstRecordThatExceeds) {
  SetTable(1000, {Plain(0, Gray(0), Gray(0)), Plain(600, Gray(60), Gray(60)), Plain(300, Gray(30), Gray(30)),
                  Plain(1000, Gray(99), Gray(99))});
  EXPECT_EQ(ColorOfDwell(500), Gray(0));   // 600 > 500 stops at record 0
  EXPECT_EQ(ColorOfDwell(700), Gray(30));  // passes 600 and 300
}

}  // namespace

namespace {

// The channel's truncation, by whatever instruction it takes, is the C++
// conversion's: toward zero on both sides of every integer, at the largest
// magnitudes a channel can reach, and for the tiniest fractions the extended
// format holds.
TEST(ChannelTruncation, IsTheConversionTowardZero) {
  const long double tiny = 1.0L / (1ull << 62);
  const long double values[] = {0.0L, -0.0L, 0.5L, -0.5L, 0.999999999L, -0.999999999L, 1.0L, -1.0L,
                                255.0L - tiny * 256, 255.0L, 255.0L + tiny * 256, -255.5L, 256.25L,
                                1e12L + 0.75L, -1e12L - 0.75L, 2199023255551.5L, -2199023255551.5L,
                                7.0L - 7 * tiny, -7.0L + 7 * tiny};
  for (const long double x : values) {
    SCOPED_TRACE(static_cast<double>(x));
    volatile long double kept = x;  // converted here by the plain instruction sequence
    const auto expected = static_cast<std::int64_t>(kept);
    EXPECT_EQ(Truncated(static_cast<Extended>(x)), expected);
  }
}

}  // namespace
