// The boundary table as the render pass reads it: each band's constants
// taken once per pass, and the band of a value found through a table of
// buckets instead of a linear scan. Gives exactly what ColorOfDwell gives.
#pragma once

#include <cstdint>

#include "model/boundary_table.h"

struct ColorBand {
  std::int32_t start;        // the record's threshold
  std::int32_t denominator;  // the wrapped band width; 0 at the closing record (t = 0)
  double reciprocal;         // 1 / denominator
  double stripe;             // 0 for none
  Rgb rgbLo, rgbHi, altLo, altHi;
};

constexpr int kBandBuckets = 1024;

struct ColorBands {
  int last;
  Rgb zeroColor;  // the color of value 0
  // Slot k is the largest threshold of records 1 to k+1. The first-match scan
  // passes record k+1 exactly when the value reaches every threshold up to
  // it, so the band of a value is the number of slots 0 to last-1 at or below it.
  std::int32_t reach[kBoundaryCapacity];
  // Values from reach[0] up to reach[last-1] fall into equal buckets of
  // 2^bucketShift values; each bucket holds the band of its lowest value.
  std::int64_t bucketBase;
  int bucketShift;
  std::uint8_t bucketBand[kBandBuckets];
  ColorBand bands[kBoundaryCapacity];
};

void TakeColorBands(const BoundaryTable& table, std::uint32_t pixelCount, ColorBands* bands);

// A pixel as the render pass stores it: blue, green, red from the lowest
// byte up, and the top bit set, so that no pixel packs to 0 and a vector
// compare can tell a found pixel by its sign.
constexpr std::uint32_t PackPixel(int red, int green, int blue) {
  return static_cast<std::uint32_t>(blue) | static_cast<std::uint32_t>(green) << 8 |
         static_cast<std::uint32_t>(red) << 16 | std::uint32_t{1} << 31;
}

std::uint32_t PackedColorFromBands(const ColorBands& bands, std::int32_t value);
Rgb ColorFromBands(const ColorBands& bands, std::int32_t value);
