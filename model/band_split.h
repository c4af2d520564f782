// A boundary inserted at a chosen point of a band, as a gradient editor adds
// a stop: the band is cut in two where the user points, and both halves keep
// the colors the band showed there, so the picture looks the same until the
// new boundary is moved or recolored.
#pragma once

#include <cstdint>

#include "model/boundary_table.h"

// The band's main and alternate colors at share t (0 to 1) of its width:
// each channel lo + (hi - lo) * t, truncated.
Rgb ColorPartWay(Rgb lo, Rgb hi, double t);

// Inserts a record at band + 1 with InsertBoundary's limits (0 <= band <
// last, last < 7), stored at the given thousandths held strictly inside the
// band, as Inc and Dec store. The new record ends the band's old colors and
// stripes; the band itself now ends at the colors of the cut. False, with
// the table untouched, where INS would refuse or the band has no room.
bool InsertBoundaryAt(BoundaryTable& table, int band, int thousandths, std::uint32_t pixelCount);
