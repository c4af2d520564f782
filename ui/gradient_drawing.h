// The gradient view drawn into a plain 24-bit pixel block, the layout that
// SetDIBitsToDevice paints: the bands as 20-step gradients with their stripes,
// the closing record's block, the histogram's bars, the handles and the mark
// of the fraction under the pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/picture_histogram.h"
#include "model/boundary_table.h"
#include "ui/gradient_layout.h"

// Rows bottom-up, blue, green, red, each row padded to a multiple of 4 bytes.
struct ViewPixels {
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  std::vector<std::uint8_t> bytes;
};

void SizeViewPixels(ViewPixels* pixels, int width, int height);
Rgb ViewPixelAt(const ViewPixels& pixels, int x, int yFromTop);

constexpr Rgb kViewBackground = {236, 236, 236};
constexpr Rgb kHistogramBackground = {255, 255, 255};
constexpr Rgb kSelectedBandBackground = {214, 228, 250};
constexpr Rgb kHistogramBar = {72, 72, 72};
constexpr Rgb kPointerMark = {220, 0, 0};

constexpr int kBandSteps = 20;
// Step 0 is lo and step 19 hi exactly, so a band's ends show its two colors.
Rgb BandStepColor(Rgb lo, Rgb hi, int step);
// The step of a column of a band that covers columns from to to - 1: twenty
// equal parts, the last column always step 19.
int BandStepOfColumn(int column, int from, int to);

// Stripes narrower than this many columns are drawn this wide, so that a
// striped band always shows as one.
constexpr int kNarrowestStripe = 3;

void DrawGradientStrip(ViewPixels& pixels, const GradientLayout& layout, const BoundaryTable& table,
                       std::uint32_t pixelCount);

// The bins summed per column of a strip `columns` wide.
std::vector<std::uint64_t> HistogramColumns(const PictureHistogram& histogram, int columns);
// Bars scale to the fullest column; a column with any pixel shows at least
// one row. On the log scale the height goes with log(1 + count).
int HistogramBarHeight(std::uint64_t count, std::uint64_t fullest, int height, bool logScale);

struct GradientMarks {
  int selected = -1;            // the selected record, -1 for none
  int rangeFirst = -1;          // the selected run of records, handles shown alike
  int rangeLast = -1;
  int pointerColumn = -1;       // the column of the pointer's fraction, -1 for none
  bool pointerInside = false;   // the pointer is over an inside pixel
  bool logScale = false;
};

// The inside pixels' bar, in the closing record's column, is their share of
// every pixel of the picture.
void DrawHistogram(ViewPixels& pixels, const GradientLayout& layout, const BoundaryTable& table,
                   const PictureHistogram& histogram, const GradientMarks& marks);
void DrawHandles(ViewPixels& pixels, const GradientLayout& layout, const BoundaryTable& table,
                 const GradientMarks& marks);

// All of it; a null histogram leaves its area blank.
void DrawGradientView(ViewPixels& pixels, const GradientLayout& layout, const BoundaryTable& table,
                      std::uint32_t pixelCount, const PictureHistogram* histogram,
                      const GradientMarks& marks);
