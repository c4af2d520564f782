// Bands of color on the boundary file's grid of hundredths (it stores each
// fraction with two decimals), and the boundary table they make: starts that
// meet are merged away, and the shortest bands merge until 49 remain.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/boundary_table.h"

constexpr int kHundredths = 100;
constexpr int kMostBands = kBoundaryCapacity - 1;  // the closing record takes one slot

struct PaletteBand {
  int start;  // in hundredths, 0 to 99
  Rgb lo;     // the color at the start
  Rgb hi;     // the color reached at the next band's start
};

// The nearest hundredth of a position 0 to 1.
int HundredthsOf(double position);

// The float the boundary file reader gets for a count of hundredths, so the
// table built here is the one a reader of the written file ends up with.
float FractionOfHundredths(int hundredths);

struct FitCounts {
  int dropped;  // bands that shrank to nothing on the grid
  int merged;   // bands joined to a neighbour to fit 49
};

// bands in ascending order of start; a band that another with the same start
// follows, or that starts at 1.00, is dropped; then the shortest are merged
// until 49 remain.
FitCounts FitBands(std::vector<PaletteBand>* bands);

// Records 0 to bands.size() - 1 from the bands (no stripes, black alternate
// colors, thresholds by the reader's rounded rule), then the closing record
// in color `closing`. bands must already fit (FitBands).
void FillTable(const std::vector<PaletteBand>& bands, Rgb closing, std::uint32_t pixelCount,
               BoundaryTable* table);
