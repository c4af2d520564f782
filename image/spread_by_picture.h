// "Spread by picture": boundaries placed so that the bands between two fixed
// records color equal shares of the picture's pixels, or shares in given
// proportions, as far as whole thousandths allow.
#pragma once

#include <cstdint>

#include "image/picture_histogram.h"
#include "model/boundary_table.h"

// Moves records first to last (0 < first <= last < table.last); records
// first - 1 and last + 1 stay and bound the span. The last - first + 2 bands
// of the span take shares of its colored pixels (inside pixels and values
// beyond pixelCount never count) in proportion to weights, one per band from
// band first - 1 on, each above 0; null weights give equal shares. Each
// boundary goes to the thousandth whose pixels below come nearest its target,
// the lowest of equals, keeping one thousandth clear of its neighbours, and
// is stored as Inc and Dec store. False, with the table untouched, for a
// range that cannot move, too little room or unusable weights.
bool SpreadByPicture(BoundaryTable& table, const PictureHistogram& histogram, int first, int last,
                     const double* weights, std::uint32_t pixelCount);
