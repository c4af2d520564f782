// The gradient view's geometry: columns and thousandths, drags held within
// the limits of Inc and Dec, and what a press lands on.
#include "ui/gradient_layout.h"

#include <gtest/gtest.h>

#include "model/boundary_move.h"
#include "model/thousandths.h"
#include "tests/support/sample_tables.h"

namespace {

// A client area whose strip is exactly stripWidth columns wide.
GradientLayout LayoutOfStrip(int stripWidth) {
  const GradientLayout layout =
      LayOutGradientView(stripWidth + 2 * kGradientMargin + kClosingBlockWidth + 2, 300);
  EXPECT_EQ(layout.stripWidth, stripWidth);
  return layout;
}

// What a drag of the handle of record index by dx pixels stores.
int DragBy(const GradientLayout& layout, BoundaryTable& table, int index, int dx) {
  const int start = NearestThousandth(table.records[index].fraction);
  MoveBoundaryTo(table, index, DraggedThousandths(layout, start, dx), 1000000);
  return NearestThousandth(table.records[index].fraction);
}

TEST(GradientLayout, ColumnsAndThousandthsMapBothWays) {
  for (int width : {1000, 500, 2000, 733}) {
    const GradientLayout layout = LayoutOfStrip(width);
    EXPECT_EQ(ColumnOfFraction(layout, 0.0), layout.stripLeft);
    EXPECT_EQ(ColumnOfFraction(layout, 1.0), layout.stripLeft + width);
    EXPECT_EQ(ColumnOfFraction(layout, -3.0), layout.stripLeft);
    EXPECT_EQ(ColumnOfFraction(layout, 7.0), layout.stripLeft + width);
    for (int k : {0, 1, 250, 699, 700, 999, 1000}) {
      const int column = ColumnOfFraction(layout, FractionOfThousandths(static_cast<std::int16_t>(k)));
      // A column holds 1000 / width thousandths: reading it back lands within half of that.
      EXPECT_LE(std::abs(ThousandthAtColumn(layout, column) - k), 500 / width + 1) << width << " " << k;
    }
  }
  // One column a thousandth: exact both ways, 0.7 (a float just below) included.
  const GradientLayout layout = LayoutOfStrip(1000);
  EXPECT_EQ(ColumnOfFraction(layout, FractionOfThousandths(700)), layout.stripLeft + 700);
  EXPECT_EQ(ThousandthAtColumn(layout, layout.stripLeft + 700), 700);
}

TEST(GradientLayout, ADragOfKPixelsMovesByTheExpectedThousandths) {
  const struct {
    int stripWidth, dx, thousandths;
  } cases[] = {
      {1000, 37, 37}, {1000, -120, -120}, {500, 37, 74}, {500, -1, -2}, {2000, 37, 19},
      {2000, 1, 1},   {2000, -3, -2},     {400, 10, 25},
  };
  for (const auto& c : cases) {
    const GradientLayout layout = LayoutOfStrip(c.stripWidth);
    BoundaryTable table = FiveRecords();
    EXPECT_EQ(DragBy(layout, table, 2, c.dx), 500 + c.thousandths) << c.stripWidth << " " << c.dx;
    EXPECT_EQ(table.records[2].threshold, TruncatedThreshold(table.records[2].fraction, 1000000));
  }
}

TEST(GradientLayout, ADragNeverPassesANeighbourNorMovesAFixedRecord) {
  const GradientLayout layout = LayoutOfStrip(1000);
  BoundaryTable table = FiveRecords();
  EXPECT_EQ(DragBy(layout, table, 2, 400), 749);   // toward 0.75
  EXPECT_EQ(DragBy(layout, table, 2, -900), 251);  // back past 0.25
  EXPECT_EQ(DragBy(layout, table, 1, -300), 1);    // down to record 0 at 0
  EXPECT_EQ(DragBy(layout, table, 3, 5000), 999);  // up to the closing record
  EXPECT_EQ(DragBy(layout, table, 0, 100), 0);
  EXPECT_EQ(DragBy(layout, table, 4, -100), 1000);
  for (int i = 0; i < 4; ++i) EXPECT_LT(table.records[i].fraction, table.records[i + 1].fraction);
}

TEST(GradientLayout, APressFindsHandlesBandsAndTheClosingBlock) {
  const GradientLayout layout = LayoutOfStrip(1000);
  const BoundaryTable table = FiveRecords();
  const int stripY = layout.stripTop + 2;
  const int handleY = layout.handleTop + 3;
  const int x500 = layout.stripLeft + 500;
  struct {
    int x, y;
    GradientPart part;
    int record;
    bool upperEnd;
  } cases[] = {
      {x500, handleY, GradientPart::kHandle, 2, false},
      {x500 + kHandleHalfWidth, stripY, GradientPart::kHandle, 2, false},
      {x500 + kHandleHalfWidth + 1, stripY, GradientPart::kBand, 2, false},
      {x500 - 100, stripY, GradientPart::kBand, 1, true},  // right half of 0.25 .. 0.5
      {x500 - 200, stripY, GradientPart::kBand, 1, false},
      {layout.stripLeft + 900, layout.histogramTop + 5, GradientPart::kBand, 3, true},
      {layout.stripLeft + 3, stripY, GradientPart::kHandle, 0, false},
      {layout.closingLeft + 4, stripY, GradientPart::kClosing, 4, false},
      {x500, layout.height - 1, GradientPart::kNothing, 0, false},
  };
  for (const auto& c : cases) {
    const GradientHit hit = HitGradientView(layout, table, c.x, c.y);
    EXPECT_EQ(hit.part, c.part) << c.x << "," << c.y;
    if (hit.part == GradientPart::kNothing) continue;
    EXPECT_EQ(hit.record, c.record) << c.x << "," << c.y;
    if (hit.part == GradientPart::kBand) {
      EXPECT_EQ(hit.upperEnd, c.upperEnd) << c.x;
    }
  }
  // A boundary pushed against the first record's column is still the one grabbed.
  BoundaryTable squeezed = FiveRecords();
  squeezed.records[1].fraction = FractionOfThousandths(1);
  EXPECT_EQ(HitGradientView(layout, squeezed, layout.stripLeft, stripY).record, 1);
}

}  // namespace
