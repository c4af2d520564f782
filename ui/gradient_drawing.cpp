/*
 * Paints the gradient view into a ViewPixels block in memory, without touching a window or device.
 * A caller sizes the block with SizeViewPixels; DrawGradientView then lays down the background,
 * the strip, the histogram, the handles and the pointer marks in that order, each layer covering
 * what lies beneath it. Positions come from a GradientLayout and ColumnOfFraction, so a record's
 * band, divider and handle line up. All drawing ends in Put, with rows counted from the top, and
 * clipping lets a layout larger than the block be drawn without writing outside it.
 */
#include "ui/gradient_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "image/extended.h"

namespace {

constexpr Rgb kFrame = {96, 96, 96};
constexpr Rgb kBandDivider = {200, 200, 200};
constexpr Rgb kHandleOutline = {0, 0, 0};
constexpr Rgb kHandleFill = {255, 255, 255};
constexpr Rgb kFixedHandleFill = {150, 150, 150};
constexpr Rgb kSelectedHandleFill = {0, 90, 210};

// Drops points off the block, so callers need not check the edges of a handle near the border.
// Rows are stored bottom-up: in a block 10 high, y 0 lands in stored row 9.
void Put(ViewPixels& pixels, int x, int y, Rgb color) {
  if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height) return;
  std::uint8_t* p =
      pixels.bytes.data() + static_cast<std::size_t>(pixels.height - 1 - y) * pixels.stride + 3 * x;
  p[0] = color.blue;
  p[1] = color.green;
  p[2] = color.red;
}

// Right and bottom exclusive, clipped to the block.
void Fill(ViewPixels& pixels, int left, int top, int right, int bottom, Rgb color) {
  // Clamping before the loops spares a walk over pixels that Put would drop. A rectangle with
  // right <= left or bottom <= top draws nothing.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, pixels.width);
  bottom = std::min(bottom, pixels.height);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) Put(pixels, x, y, color);
}

// The four lines lie inside the exclusive rectangle. To frame an area without covering its own
// pixels, callers pass it grown by one on each side.
void Outline(ViewPixels& pixels, int left, int top, int right, int bottom, Rgb color) {
  Fill(pixels, left, top, right, top + 1, color);
  Fill(pixels, left, bottom - 1, right, bottom, color);
  Fill(pixels, left, top, left + 1, bottom, color);
  Fill(pixels, right - 1, top, right, bottom, color);
}

// Linear between lo and hi, cut to a whole number: from 200 to 100, step 1 gives 200 - 100 / 19 =
// 194.7, so 194. For steps 0 to kBandSteps - 1 the value stays between the two ends and fits a
// byte.
std::uint8_t StepChannel(std::uint8_t lo, std::uint8_t hi, int step) {
  const Extended share = static_cast<Extended>(step) / (kBandSteps - 1);
  const Extended value = static_cast<Extended>(int{hi} - int{lo}) * share + lo;
  return static_cast<std::uint8_t>(static_cast<int>(value));
}

// Held in range because the drawing code indexes records with it. A result of 0 means no bands,
// and the band loops then do nothing.
int Last(const BoundaryTable& table) { return std::clamp<int>(table.last, 0, kBoundaryCapacity - 1); }

// Whether the column shows the band's main gradient: the stripe's parity at
// the dwell value under the column's middle, as the render pass chooses.
bool ShowsMainGradient(const Boundary& band, const GradientLayout& layout, int column, int from,
                       std::uint32_t pixelCount) {
  // Returning here also keeps a stripe of 0 out of the divisions below.
  if (band.stripe == 0) return true;
  const double stripe = std::abs(static_cast<double>(band.stripe));
  // One stripe's width in columns: a stripe of 10 with 3000 pixels on a strip 600 wide is 2
  // columns. That is under kNarrowestStripe, so the columns go in threes counted from the band's
  // first, beginning with the alternate gradient.
  const double stripeColumns = stripe * layout.stripWidth / std::max<std::uint32_t>(pixelCount, 1);
  if (stripeColumns < kNarrowestStripe) return (column - from) / kNarrowestStripe % 2 == 1;
  // The 0.5 samples the column's middle. With a strip 100 wide and 1000 pixels, the column 20 to
  // the right of stripLeft gives about 205; with a stripe of 100 that is stripe 2, even, so the
  // alternate gradient shows.
  const double share = (column - layout.stripLeft + 0.5) / layout.stripWidth;
  const auto value = static_cast<std::int64_t>(share * pixelCount);
  return static_cast<std::int64_t>(value / stripe) % 2 == 1;
}

}  // namespace

void SizeViewPixels(ViewPixels* pixels, int width, int height) {
  pixels->width = std::max(width, 0);
  pixels->height = std::max(height, 0);
  // Rounds the row up to a multiple of 4: a width of 5 needs 15 bytes and gets 16, a width of 4
  // needs 12 and gets 12.
  pixels->stride = (static_cast<std::size_t>(pixels->width) * 3 + 3) & ~std::size_t{3};
  pixels->bytes.assign(pixels->stride * pixels->height, 0);
}

// Unlike Put this checks no bounds, so x and yFromTop must lie inside the block.
Rgb ViewPixelAt(const ViewPixels& pixels, int x, int yFromTop) {
  const std::uint8_t* p = pixels.bytes.data() +
                          static_cast<std::size_t>(pixels.height - 1 - yFromTop) * pixels.stride +
                          3 * x;
  return Rgb{p[2], p[1], p[0]};
}

Rgb BandStepColor(Rgb lo, Rgb hi, int step) {
  return Rgb{StepChannel(lo.red, hi.red, step), StepChannel(lo.green, hi.green, step),
             StepChannel(lo.blue, hi.blue, step)};
}

// For columns 100 to 139, column 110 gives 10 * 20 / 40 = step 5. The first test also covers a
// band one column wide, which shows its hi color, and keeps an empty band from dividing by zero.
int BandStepOfColumn(int column, int from, int to) {
  if (column >= to - 1) return kBandSteps - 1;
  return static_cast<int>(static_cast<long long>(column - from) * kBandSteps / (to - from));
}

void DrawGradientStrip(ViewPixels& pixels, const GradientLayout& layout, const BoundaryTable& table,
                       std::uint32_t pixelCount) {
  const int top = layout.stripTop;
  const int bottom = layout.stripTop + layout.stripHeight;
  const int last = Last(table);
  // The frame lies one pixel outside the strip, so the bands drawn next do not cover it.
  Outline(pixels, layout.stripLeft - 1, top - 1, layout.stripLeft + layout.stripWidth + 1,
          bottom + 1, kFrame);
  for (int i = 0; i < last; ++i) {
    const Boundary& band = table.records[i];
    // A band ends at the column where the next record's begins, so neighbors neither overlap nor
    // leave a gap. A band whose two fractions round to the same column is not drawn.
    const int from = ColumnOfFraction(layout, band.fraction);
    const int to = ColumnOfFraction(layout, table.records[i + 1].fraction);
    for (int x = from; x < to; ++x) {
      const bool main = ShowsMainGradient(band, layout, x, from, pixelCount);
      const Rgb color = BandStepColor(main ? band.rgbLo : band.altLo, main ? band.rgbHi : band.altHi,
                                      BandStepOfColumn(x, from, to));
      Fill(pixels, x, top, x + 1, bottom, color);
    }
  }
  Fill(pixels, layout.closingLeft, top, layout.closingLeft + layout.closingWidth, bottom,
       table.records[last].rgbLo);
  Outline(pixels, layout.closingLeft - 1, top - 1, layout.closingLeft + layout.closingWidth + 1,
          bottom + 1, kFrame);
}

std::vector<std::uint64_t> HistogramColumns(const PictureHistogram& histogram, int columns) {
  std::vector<std::uint64_t> counts(std::max(columns, 0), 0);
  if (columns <= 0) return counts;
  // Bin b goes to column b * columns / kHistogramBins, which is below columns for every bin. With
  // fewer columns than bins several bins add up in one; with more, some columns stay 0.
  for (int b = 0; b < kHistogramBins; ++b)
    counts[static_cast<std::size_t>(static_cast<long long>(b) * columns / kHistogramBins)] +=
        histogram.bins[b];
  return counts;
}

int HistogramBarHeight(std::uint64_t count, std::uint64_t fullest, int height, bool logScale) {
  if (count == 0 || fullest == 0 || height <= 0) return 0;
  // With a count of 9, a fullest of 99 and a height of 100, the log scale gives log 10 / log 100 =
  // 50 rows, the linear one 9.
  const double share = logScale ? std::log1p(static_cast<double>(count)) /
                                      std::log1p(static_cast<double>(fullest))
                                : static_cast<double>(count) / static_cast<double>(fullest);
  return std::clamp(static_cast<int>(std::lround(share * height)), 1, height);
}

void DrawHistogram(ViewPixels& pixels, const GradientLayout& layout, const BoundaryTable& table,
                   const PictureHistogram& histogram, const GradientMarks& marks) {
  const int top = layout.histogramTop;
  const int bottom = layout.histogramTop + layout.histogramHeight;
  const int last = Last(table);
  // Background, selected band, dividers and bars go down in this order, so the bars stay visible
  // over the selection's tint.
  Fill(pixels, layout.stripLeft, top, layout.stripLeft + layout.stripWidth, bottom,
       kHistogramBackground);
  if (marks.selected >= 0 && marks.selected < last) {
    Fill(pixels, ColumnOfFraction(layout, table.records[marks.selected].fraction), top,
         ColumnOfFraction(layout, table.records[marks.selected + 1].fraction), bottom,
         kSelectedBandBackground);
  }
  for (int i = 1; i < last; ++i) {
    const int x = ColumnOfFraction(layout, table.records[i].fraction);
    Fill(pixels, x, top, x + 1, bottom, kBandDivider);
  }
  const std::vector<std::uint64_t> columns = HistogramColumns(histogram, layout.stripWidth);
  // Dereferencing the maximum needs at least one column; LayOutGradientView keeps stripWidth at 1
  // or more.
  const std::uint64_t fullest = *std::max_element(columns.begin(), columns.end());
  for (int c = 0; c < layout.stripWidth; ++c) {
    const int bar = HistogramBarHeight(columns[c], fullest, layout.histogramHeight, marks.logScale);
    const int x = layout.stripLeft + c;
    Fill(pixels, x, bottom - bar, x + 1, bottom, kHistogramBar);
  }
  Fill(pixels, layout.closingLeft, top, layout.closingLeft + layout.closingWidth, bottom,
       marks.selected == last ? kSelectedBandBackground : kHistogramBackground);
  // Linear even when logScale is set, and measured against pixelCount instead of the fullest
  // column: a quarter of the pixels inside fills a quarter of the height.
  const int inside = HistogramBarHeight(histogram.inside, histogram.pixelCount,
                                        layout.histogramHeight, false);
  Fill(pixels, layout.closingLeft + 3, bottom - inside,
       layout.closingLeft + layout.closingWidth - 3, bottom, kHistogramBar);
  Outline(pixels, layout.stripLeft - 1, top - 1, layout.stripLeft + layout.stripWidth + 1,
          bottom + 1, kFrame);
  Outline(pixels, layout.closingLeft - 1, top - 1, layout.closingLeft + layout.closingWidth + 1,
          bottom + 1, kFrame);
}

void DrawHandles(ViewPixels& pixels, const GradientLayout& layout, const BoundaryTable& table,
                 const GradientMarks& marks) {
  const int last = Last(table);
  for (int i = 0; i <= last; ++i) {
    const int x = ColumnOfFraction(layout, table.records[i].fraction);
    // The range counts only when rangeFirst is not negative, so an end of -1 leaves just the
    // selected record marked.
    const bool chosen =
        i == marks.selected || (i >= marks.rangeFirst && i <= marks.rangeLast && marks.rangeFirst >= 0);
    const Rgb fill = chosen                        ? kSelectedHandleFill
                     : (i == 0 || i == last) ? kFixedHandleFill
                                             : kHandleFill;
    // A triangle pointing up at the boundary's column.
    for (int row = 0; row < layout.handleHeight; ++row) {
      // The half width grows from 0 at the tip to kHandleHalfWidth in the last row: with 12 rows,
      // row 5 gives 5 * 5 / 11 = 2. The max keeps a handle one row high from dividing by zero.
      const int half = row * kHandleHalfWidth / std::max(1, layout.handleHeight - 1);
      const int y = layout.handleTop + row;
      const bool edge = row == layout.handleHeight - 1;
      Fill(pixels, x - half, y, x + half + 1, y + 1, edge ? kHandleOutline : fill);
      Put(pixels, x - half, y, kHandleOutline);
      Put(pixels, x + half, y, kHandleOutline);
    }
  }
}

void DrawGradientView(ViewPixels& pixels, const GradientLayout& layout, const BoundaryTable& table,
                      std::uint32_t pixelCount, const PictureHistogram* histogram,
                      const GradientMarks& marks) {
  Fill(pixels, 0, 0, pixels.width, pixels.height, kViewBackground);
  DrawGradientStrip(pixels, layout, table, pixelCount);
  if (histogram != nullptr) DrawHistogram(pixels, layout, table, *histogram, marks);
  DrawHandles(pixels, layout, table, marks);
  const int stripBottom = layout.stripTop + layout.stripHeight;
  const int histogramBottom = layout.histogramTop + layout.histogramHeight;
  // Drawn after the handles so that nothing hides the mark. The handle row between strip and
  // histogram is left out.
  if (marks.pointerColumn >= 0) {
    const int x = marks.pointerColumn;
    Fill(pixels, x, layout.stripTop, x + 1, stripBottom, kPointerMark);
    Fill(pixels, x, layout.histogramTop, x + 1, histogramBottom, kPointerMark);
  }
  if (marks.pointerInside) {
    // One pixel outside the block's gray frame. The gap to the strip is two columns, so the left
    // line covers the strip's right frame line.
    Outline(pixels, layout.closingLeft - 2, layout.stripTop - 2,
            layout.closingLeft + layout.closingWidth + 2, stripBottom + 2, kPointerMark);
  }
}
