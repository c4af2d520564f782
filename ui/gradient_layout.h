// Where the gradient view puts things: the strip of bands from fraction 0 to
// 1 with the closing record's block at its right, the row of handles under
// it, the histogram below; and the mapping between columns and thousandths
// that placing handles and dragging them share.
#pragma once

#include "model/boundary_table.h"

struct GradientLayout {
  int width, height;                 // the client area
  int stripLeft, stripWidth;         // fraction 0 at stripLeft, 1 at stripLeft + stripWidth
  int closingLeft, closingWidth;     // the closing record's block
  int stripTop, stripHeight;
  int handleTop, handleHeight;
  int histogramTop, histogramHeight;
};

constexpr int kGradientMargin = 8;
constexpr int kClosingBlockWidth = 16;
constexpr int kHandleRowHeight = 12;
constexpr int kHandleHalfWidth = 5;  // also how near a press must come to grab

GradientLayout LayOutGradientView(int width, int height);

// The column a fraction starts at (nearest), fractions outside 0 to 1 held
// at the strip's ends.
int ColumnOfFraction(const GradientLayout& layout, double fraction);
// The nearest whole thousandth of a fraction and of a column.
int NearestThousandth(float fraction);
int ThousandthAtColumn(const GradientLayout& layout, int x);
// Where a drag that began on a boundary at start thousandths has got after
// the pointer moved dx pixels: dx * 1000 / stripWidth, rounded, later.
int DraggedThousandths(const GradientLayout& layout, int start, int dx);

// What lies under a point of the client area.
enum class GradientPart { kNothing, kHandle, kBand, kClosing };
struct GradientHit {
  GradientPart part;
  int record;     // the handle's record, the band's (its opening record) or last
  bool upperEnd;  // in the band's right half: its rgbHi end
};
// A press within kHandleHalfWidth of a boundary's column, in the strip or
// the handle row, takes the nearest handle that moves, else the first or
// closing record's; elsewhere in the strip or the histogram the band under it.
GradientHit HitGradientView(const GradientLayout& layout, const BoundaryTable& table, int x, int y);
