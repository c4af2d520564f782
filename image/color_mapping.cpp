// One dwell value to one color: the value-0 rule, the first-match band scan,
// the stripe choice and the interpolation inside the band.
#include "image/color_arithmetic.h"
#include "image/dwell_record.h"
#include "image/picture.h"
#include "image/render.h"

Rgb ColorOfDwell(std::int32_t value) {
  const BoundaryTable& table = boundaryTable;
  const int last = table.last;
  const int i = RecordOfDwell(table, picture.pixelCount, value);
  if (value == 0) return i < 0 ? kBlack : table.records[i].rgbLo;
  const Boundary& band = table.records[i];
  const bool alternate = band.stripe != 0 && InAlternateStripe(value, band.stripe);
  const Rgb from = alternate ? band.altLo : band.rgbLo;
  const Rgb to = alternate ? band.altHi : band.rgbHi;
  if (i < last) return InterpolateColor(value, i, from, to);
  // At or beyond the closing record: t = 0; record last+1 is never read.
  return from;
}

Rgb InterpolateColor(std::int32_t value, int index, Rgb from, Rgb to) {
  const std::int32_t start = boundaryTable.records[index].threshold;
  const std::int32_t next = boundaryTable.records[index + 1].threshold;
  return Blend(BandParameter(value, start, BandDenominator(start, next)), from, to);
}
