// Which record of the boundary table colors a dwell value.
#pragma once

#include <cstdint>

#include "model/boundary_table.h"

// The record whose band holds the value, by the render pass's first-match
// rule; value 0 belongs to the closing record when that record's threshold
// is pixelCount. -1 when no record colors the value (0 painted black).
// Inline: the plain sweep takes it once per pixel.
inline int RecordOfDwell(const BoundaryTable& table, std::uint32_t pixelCount, std::int32_t value) {
  const int last = table.last;
  if (value == 0) {
    return static_cast<std::uint32_t>(table.records[last].threshold) == pixelCount ? last : -1;
  }
  int i = 0;
  while (i < last && table.records[i + 1].threshold <= value) ++i;
  return i;
}
