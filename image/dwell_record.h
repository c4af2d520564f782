// Which record of the boundary table colors a dwell value.
#pragma once

#include <cstdint>

#include "model/boundary_table.h"

// The record whose band holds the value, by the render pass's first-match
// rule; value 0 belongs to the closing record when that record's threshold
// is pixelCount. -1 when no record colors the value (0 painted black).
int RecordOfDwell(const BoundaryTable& table, std::uint32_t pixelCount, std::int32_t value);
