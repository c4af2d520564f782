#include "image/color_bands.h"

#include <algorithm>
#include <climits>

#include "image/color_arithmetic.h"

void TakeColorBands(const BoundaryTable& table, std::uint32_t pixelCount, ColorBands* bands) {
  const int last = table.last;
  bands->last = last;
  const Boundary& closing = table.records[last];
  bands->zeroColor = static_cast<std::uint32_t>(closing.threshold) == pixelCount ? closing.rgbLo : kBlack;
  std::int32_t reach = INT32_MIN;
  for (int k = 0; k < kBandSearchSlots; ++k) {
    if (k < last) {
      reach = std::max(reach, table.records[k + 1].threshold);
      bands->reach[k] = reach;
    } else {
      bands->reach[k] = INT32_MAX;
    }
  }
  for (int i = 0; i <= last; ++i) {
    const Boundary& record = table.records[i];
    ColorBand& band = bands->bands[i];
    band.start = record.threshold;
    band.denominator = i < last ? BandDenominator(record.threshold, table.records[i + 1].threshold) : 0;
    band.stripe = record.stripe;
    band.rgbLo = record.rgbLo;
    band.rgbHi = record.rgbHi;
    band.altLo = record.altLo;
    band.altHi = record.altHi;
  }
}

namespace {

int BandOf(const ColorBands& bands, std::int32_t value) {
  const std::int32_t* base = bands.reach;
  for (int n = kBandSearchSlots; n > 1;) {
    const int half = n / 2;
    base = base[half - 1] <= value ? base + half : base;
    n -= half;
  }
  const int count = static_cast<int>(base - bands.reach) + (*base <= value ? 1 : 0);
  return std::min(count, bands.last);
}

}  // namespace

Rgb ColorFromBands(const ColorBands& bands, std::int32_t value) {
  if (value == 0) return bands.zeroColor;
  const ColorBand& band = bands.bands[BandOf(bands, value)];
  const bool alternate = band.stripe != 0 && InAlternateStripe(value, band.stripe);
  const Rgb from = alternate ? band.altLo : band.rgbLo;
  const Rgb to = alternate ? band.altHi : band.rgbHi;
  return Blend(BandParameter(value, band.start, band.denominator), from, to);
}
