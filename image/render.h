// Dwell values to colors through the boundary table, and the render pass that
// colors every pixel of the picture.
#pragma once

#include <cstdint>

#include "model/boundary_table.h"

// Reads boundaryTable and picture.pixelCount.
Rgb ColorOfDwell(std::int32_t value);
Rgb InterpolateColor(std::int32_t value, int index, Rgb from, Rgb to);
// Colors every pixel of the loaded picture under the wait cursor; sets rendered.
void RenderPicture();
