// The boundary table as the render pass reads it: each band's constants
// taken once per pass, and the band of a value found by a branch-free search
// instead of a linear scan. Gives exactly what ColorOfDwell gives.
#pragma once

#include <cstdint>

#include "model/boundary_table.h"

struct ColorBand {
  std::int32_t start;        // the record's threshold
  std::int32_t denominator;  // the wrapped band width; 0 at the closing record (t = 0)
  std::int16_t stripe;
  Rgb rgbLo, rgbHi, altLo, altHi;
};

constexpr int kBandSearchSlots = 64;  // a power of two above the table's capacity

struct ColorBands {
  int last;
  Rgb zeroColor;  // the color of value 0
  // Slot k is the largest threshold of records 1 to k+1. The first-match scan
  // passes record k+1 exactly when the value reaches every threshold up to
  // it, so the band of a value is the number of slots at or below it
  // (capped at last). Unused slots hold INT32_MAX.
  std::int32_t reach[kBandSearchSlots];
  ColorBand bands[kBoundaryCapacity];
};

void TakeColorBands(const BoundaryTable& table, std::uint32_t pixelCount, ColorBands* bands);
Rgb ColorFromBands(const ColorBands& bands, std::int32_t value);
