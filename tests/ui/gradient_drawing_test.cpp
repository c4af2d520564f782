// The gradient view's drawing into its pixel block: the bands' ends in their
// own colors, stripes, the closing block, the histogram's bars and marks.
#include "ui/gradient_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/thousandths.h"

namespace {

GradientLayout LayoutOfStrip(int stripWidth, int height = 300) {
  return LayOutGradientView(stripWidth + 2 * kGradientMargin + kClosingBlockWidth + 2, height);
}

ViewPixels Canvas(const GradientLayout& layout) {
  ViewPixels pixels;
  SizeViewPixels(&pixels, layout.width, layout.height);
  return pixels;
}

// 0 .. 0.4 .. 1.0 with colors that differ in every channel.
BoundaryTable TwoBands(std::uint32_t pixelCount) {
  BoundaryTable table{};
  table.last = 2;
  table.records[0] = {0, 0.0f, {10, 200, 0}, {250, 20, 190}, 0, kBlack, kBlack};
  table.records[1] = {0, FractionOfThousandths(400), {0, 0, 255}, {255, 255, 0}, 0, kBlack, kBlack};
  table.records[2] = {static_cast<std::int32_t>(pixelCount), 1.0f, {7, 8, 9}, {7, 8, 9}, 0, kBlack,
                      kBlack};
  return table;
}

TEST(GradientDrawing, EachBandRunsFromItsRgbLoToItsRgbHi) {
  const GradientLayout layout = LayoutOfStrip(1000);
  ViewPixels pixels = Canvas(layout);
  const BoundaryTable table = TwoBands(1000);
  DrawGradientStrip(pixels, layout, table, 1000);
  const int left = layout.stripLeft;
  for (int y : {layout.stripTop, layout.stripTop + layout.stripHeight - 1}) {
    EXPECT_EQ(ViewPixelAt(pixels, left, y), table.records[0].rgbLo);
    EXPECT_EQ(ViewPixelAt(pixels, left + 399, y), table.records[0].rgbHi);
    EXPECT_EQ(ViewPixelAt(pixels, left + 400, y), table.records[1].rgbLo);
    EXPECT_EQ(ViewPixelAt(pixels, left + 999, y), table.records[1].rgbHi);
    EXPECT_EQ(ViewPixelAt(pixels, layout.closingLeft, y), table.records[2].rgbLo);
    EXPECT_EQ(ViewPixelAt(pixels, layout.closingLeft + kClosingBlockWidth - 1, y),
              table.records[2].rgbLo);
  }
  // Twenty steps of 20 columns in band 0: column 200 starts step 10, whose
  // red is 10 + 240 * 10 / 19 truncated.
  const int y = layout.stripTop + 3;
  EXPECT_EQ(ViewPixelAt(pixels, left + 199, y), ViewPixelAt(pixels, left + 180, y));
  EXPECT_NE(ViewPixelAt(pixels, left + 200, y), ViewPixelAt(pixels, left + 199, y));
  EXPECT_EQ(ViewPixelAt(pixels, left + 200, y), (Rgb{136, 105, 100}));
  EXPECT_EQ(BandStepColor({10, 200, 0}, {250, 20, 190}, 10), (Rgb{136, 105, 100}));
  // Steps rise one way through a band: no column goes back.
  for (int x = left + 1; x < left + 400; ++x)
    EXPECT_GE(ViewPixelAt(pixels, x, y).red, ViewPixelAt(pixels, x - 1, y).red) << x;
  // A narrow strip still shows each band's two ends.
  const GradientLayout narrow = LayoutOfStrip(30);
  ViewPixels small = Canvas(narrow);
  DrawGradientStrip(small, narrow, table, 1000);
  EXPECT_EQ(ViewPixelAt(small, narrow.stripLeft, y), table.records[0].rgbLo);
  EXPECT_EQ(ViewPixelAt(small, narrow.stripLeft + 11, y), table.records[0].rgbHi);
  EXPECT_EQ(ViewPixelAt(small, narrow.stripLeft + 12, y), table.records[1].rgbLo);
  EXPECT_EQ(ViewPixelAt(small, narrow.stripLeft + 29, y), table.records[1].rgbHi);
}

TEST(GradientDrawing, StripesShowWhereTheRenderPassPutsThemOrAtLeastAsHatching) {
  const GradientLayout layout = LayoutOfStrip(1000);
  BoundaryTable table = TwoBands(1000);
  table.records[0].stripe = 100;  // 100 columns a stripe on a 1000-pixel picture
  table.records[0].altLo = {255, 255, 255};
  table.records[0].altHi = {255, 255, 255};
  ViewPixels pixels = Canvas(layout);
  DrawGradientStrip(pixels, layout, table, 1000);
  const int left = layout.stripLeft;
  const int y = layout.stripTop + 1;
  // Values 0 .. 99 take the alternate gradient, 100 .. 199 the main one.
  EXPECT_EQ(ViewPixelAt(pixels, left + 50, y), (Rgb{255, 255, 255}));
  EXPECT_NE(ViewPixelAt(pixels, left + 150, y), (Rgb{255, 255, 255}));
  EXPECT_EQ(ViewPixelAt(pixels, left + 250, y), (Rgb{255, 255, 255}));
  // Stripes of one value on a million-pixel picture are far below a column:
  // the band is hatched in both gradients.
  table.records[0].stripe = 1;
  DrawGradientStrip(pixels, layout, table, 1000000);
  int white = 0;
  for (int x = left; x < left + 400; ++x) white += ViewPixelAt(pixels, x, y) == Rgb{255, 255, 255};
  EXPECT_GT(white, 150);
  EXPECT_LT(white, 250);
}

TEST(GradientDrawing, HistogramBarsHaveTheHeightsOfTheirCounts) {
  // A picture built here: 10,000 pixels; 400 in thousandth 100, 200 in 500,
  // 100 in 900, 1 in 950, and 2,000 inside.
  std::vector<std::int32_t> dwells(10000, -1);
  auto put = [&](std::size_t& at, int count, std::int32_t value) {
    for (int i = 0; i < count; ++i) dwells[at++] = value;
  };
  std::size_t at = 0;
  put(at, 400, 1001);
  put(at, 200, 5002);
  put(at, 100, 9003);
  put(at, 1, 9501);
  put(at, 2000, 0);
  dwells.resize(at + 10);  // the rest negative, in no column
  dwells.resize(10000, 100000);  // too large: beyond, in no column either
  PictureHistogram histogram;
  TakePictureHistogram(dwells.data(), 10000, &histogram);

  const GradientLayout layout = LayoutOfStrip(1000, 400);
  const int height = layout.histogramHeight;
  const int bottom = layout.histogramTop + height - 1;
  auto barHeight = [&](const ViewPixels& pixels, int x) {
    int rows = 0;
    while (rows < height && ViewPixelAt(pixels, x, bottom - rows) == kHistogramBar) ++rows;
    return rows;
  };
  const BoundaryTable table = TwoBands(10000);
  for (bool logScale : {false, true}) {
    ViewPixels pixels = Canvas(layout);
    GradientMarks marks;
    marks.logScale = logScale;
    DrawHistogram(pixels, layout, table, histogram, marks);
    const int left = layout.stripLeft;
    const struct {
      int column;
      std::uint64_t count;
    } columns[] = {{100, 400}, {500, 200}, {900, 100}, {950, 1}, {300, 0}, {0, 0}, {999, 0}};
    for (const auto& c : columns) {
      const int expected =
          c.count == 0 ? 0
          : logScale   ? static_cast<int>(std::lround(std::log1p(double(c.count)) / std::log1p(400.0) * height))
                       : static_cast<int>(std::lround(double(c.count) * height / 400));
      EXPECT_EQ(barHeight(pixels, left + c.column), expected) << c.column << " log " << logScale;
    }
    EXPECT_EQ(barHeight(pixels, left + 100), height);  // the fullest column fills the area
    EXPECT_EQ(barHeight(pixels, left + 950), logScale ? static_cast<int>(std::lround(
                                                            std::log1p(1.0) / std::log1p(400.0) * height))
                                                      : 1);  // one pixel still shows
    // Inside pixels: their share of every pixel, 20 %, in the closing column.
    EXPECT_EQ(barHeight(pixels, layout.closingLeft + kClosingBlockWidth / 2),
              static_cast<int>(std::lround(0.2 * height)));
  }
}

TEST(GradientDrawing, SelectionPointerAndHandlesAreMarked) {
  const GradientLayout layout = LayoutOfStrip(1000);
  const BoundaryTable table = TwoBands(1000);
  ViewPixels pixels = Canvas(layout);
  PictureHistogram empty{};
  GradientMarks marks;
  marks.selected = 1;
  marks.pointerColumn = layout.stripLeft + 700;
  DrawGradientView(pixels, layout, table, 1000, &empty, marks);
  const int x400 = layout.stripLeft + 400;
  const int y = layout.histogramTop + 2;
  EXPECT_EQ(ViewPixelAt(pixels, layout.stripLeft + 600, y), kSelectedBandBackground);
  EXPECT_EQ(ViewPixelAt(pixels, layout.stripLeft + 300, y), kHistogramBackground);
  EXPECT_EQ(ViewPixelAt(pixels, layout.stripLeft + 700, y), kPointerMark);
  EXPECT_EQ(ViewPixelAt(pixels, layout.stripLeft + 700, layout.stripTop + 1), kPointerMark);
  // The selected handle is filled apart from the others, which are outlined
  // in black around their tip column.
  const Rgb selectedFill = ViewPixelAt(pixels, x400, layout.handleTop + layout.handleHeight / 2);
  const Rgb firstFill =
      ViewPixelAt(pixels, layout.stripLeft, layout.handleTop + layout.handleHeight / 2);
  EXPECT_NE(selectedFill, firstFill);
  EXPECT_NE(selectedFill, kViewBackground);
  EXPECT_EQ(ViewPixelAt(pixels, x400, layout.handleTop + layout.handleHeight - 1), kBlack);
}

}  // namespace
