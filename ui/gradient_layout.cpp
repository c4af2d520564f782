/*
 * Turns a client size into the places of the view's parts, and converts between fractions,
 * thousandths and columns on the strip. Drawing and hit testing both go through ColumnOfFraction,
 * so a press finds a boundary where it was painted. The functions keep no state: each works from
 * the layout and table it is given.
 */
#include "ui/gradient_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

GradientLayout LayOutGradientView(int width, int height) {
  GradientLayout layout{};
  layout.width = width;
  layout.height = height;
  layout.stripLeft = kGradientMargin;
  layout.closingWidth = kClosingBlockWidth;
  // The 2 leaves room for the two frame lines between strip and closing block. A width of 640
  // gives a strip of 606 and a block from 616 to 631, with the margin of 8 after it.
  layout.stripWidth = std::max(1, width - 2 * kGradientMargin - kClosingBlockWidth - 2);
  layout.closingLeft = layout.stripLeft + layout.stripWidth + 2;
  layout.stripTop = kGradientMargin;
  // A height of 200 leaves 168: the strip takes 67, the histogram 101. In a very small window the
  // minimums win and the parts run past the client area.
  const int rest = std::max(0, height - 2 * kGradientMargin - kHandleRowHeight - 4);
  layout.stripHeight = std::max(8, rest * 2 / 5);
  layout.handleTop = layout.stripTop + layout.stripHeight;
  layout.handleHeight = kHandleRowHeight;
  layout.histogramTop = layout.handleTop + layout.handleHeight + 4;
  layout.histogramHeight = std::max(8, height - kGradientMargin - layout.histogramTop);
  return layout;
}

int ColumnOfFraction(const GradientLayout& layout, double fraction) {
  if (!(fraction > 0)) return layout.stripLeft;  // NaN too
  // Fraction 1 gives stripLeft + stripWidth, one past the strip's last column, which suits an
  // exclusive right end.
  fraction = std::min(fraction, 1.0);
  return layout.stripLeft + static_cast<int>(std::floor(fraction * layout.stripWidth + 0.5));
}

int NearestThousandth(float fraction) {
  // The clamp bounds the result to -32000 to 32000; it does not hold it to the strip's 0 to 1000.
  return static_cast<int>(std::lround(std::clamp<double>(fraction, -32.0, 32.0) * 1000.0));
}

int ThousandthAtColumn(const GradientLayout& layout, int x) {
  const double share = static_cast<double>(x - layout.stripLeft) / layout.stripWidth;
  return static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * 1000.0));
}

int DraggedThousandths(const GradientLayout& layout, int start, int dx) {
  // Not held to 0 to 1000. On a strip 606 wide, 6 pixels from 250 give 250 + 9.9, so 260.
  return start + static_cast<int>(std::lround(dx * 1000.0 / layout.stripWidth));
}

GradientHit HitGradientView(const GradientLayout& layout, const BoundaryTable& table, int x, int y) {
  const int last = std::clamp<int>(table.last, 0, kBoundaryCapacity - 1);
  const bool inStripOrHandles = y >= layout.stripTop && y < layout.handleTop + layout.handleHeight;
  const bool inHistogram =
      y >= layout.histogramTop && y < layout.histogramTop + layout.histogramHeight;
  if (!inStripOrHandles && !inHistogram) return {GradientPart::kNothing, 0, false};
  // Tested before the handles, so the block wins where a handle's reach overlaps it.
  if (x >= layout.closingLeft && x < layout.closingLeft + layout.closingWidth)
    return {GradientPart::kClosing, last, false};
  if (inStripOrHandles) {
    // A handle that moves wins over a fixed one within reach, so a boundary
    // pushed up against the first or the closing record can be dragged back.
    int nearest = -1;
    int nearestDistance = 0;
    bool nearestMoves = false;
    for (int i = 0; i <= last; ++i) {
      const int distance = std::abs(x - ColumnOfFraction(layout, table.records[i].fraction));
      if (distance > kHandleHalfWidth) continue;
      const bool moves = i > 0 && i < last;
      // With records 0 and 1 both at the pressed column, record 1 is taken because it moves. Among
      // equals the smaller distance wins, and on a tie the lower record.
      if (nearest < 0 || (moves && !nearestMoves) ||
          (moves == nearestMoves && distance < nearestDistance)) {
        nearest = i;
        nearestDistance = distance;
        nearestMoves = moves;
      }
    }
    if (nearest >= 0) return {GradientPart::kHandle, nearest, false};
  }
  if (x < layout.stripLeft || x >= layout.stripLeft + layout.stripWidth)
    return {GradientPart::kNothing, 0, false};
  // The band whose columns hold x: the first-match rule of the render pass.
  int band = 0;
  while (band + 1 < last && ColumnOfFraction(layout, table.records[band + 1].fraction) <= x) ++band;
  if (last == 0) return {GradientPart::kClosing, 0, false};
  const int from = ColumnOfFraction(layout, table.records[band].fraction);
  const int to = ColumnOfFraction(layout, table.records[band + 1].fraction);
  // In a band from column 100 to 140, column 119 is the lower end and 120 the upper.
  return {GradientPart::kBand, band, 2 * (x - from) >= to - from};
}
