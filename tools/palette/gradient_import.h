// A GIMP gradient turned into a boundary table: a plain linear RGB segment
// is one band; any other is cut into up to 4 bands whose ends are colored
// from its curve. Alpha and painter-dependent end colors cannot be carried.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/boundary_table.h"
#include "tools/palette/gimp_gradient.h"
#include "tools/palette/palette_bands.h"

constexpr int kBandsPerCurvedSegment = 4;

// The bands before FitBands; notes what was lost in *warnings, each with the
// line it concerns.
std::vector<PaletteBand> GradientBands(const GimpGradient& gradient,
                                     std::vector<InputProblem>* warnings);

// The whole conversion: bands fitted, the closing record in the gradient's
// final color. Thresholds are for pixelCount.
void GradientToTable(const GimpGradient& gradient, std::uint32_t pixelCount,
                     BoundaryTable* table, std::vector<InputProblem>* warnings);
