/*
 * Cuts a band in two on a copy of the table, which replaces the original only after InsertBoundary
 * has accepted. The point asked for is first held to the room inside the band, and the colors at
 * the cut follow from where it then lies.
 */
#include "model/band_split.h"

#include <algorithm>

#include "model/boundary_move.h"
#include "model/thousandths.h"

namespace {

std::uint8_t ChannelPartWay(std::uint8_t lo, std::uint8_t hi, double t) {
  // The sum is truncated, not the step: halfway from 200 to 101 is 150.5, stored as 150.
  return static_cast<std::uint8_t>(static_cast<int>(lo + (int{hi} - int{lo}) * t));
}

}  // namespace

Rgb ColorPartWay(Rgb lo, Rgb hi, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return Rgb{ChannelPartWay(lo.red, hi.red, t), ChannelPartWay(lo.green, hi.green, t),
             ChannelPartWay(lo.blue, hi.blue, t)};
}

bool InsertBoundaryAt(BoundaryTable& table, int band, int thousandths, std::uint32_t pixelCount) {
  if (!(band >= 0 && band < table.last && table.last < kMostInsertedRecords - 1)) return false;
  const Boundary opening = table.records[band];
  const float end = table.records[band + 1].fraction;
  const MoveRange room = ThousandthsBetween(opening.fraction, end);
  if (room.lowest > room.highest) return false;
  const int at = std::clamp(thousandths, room.lowest, room.highest);
  const float fraction = FractionOfThousandths(static_cast<std::int16_t>(at));
  // Measured from the fraction as stored, not as asked for, so the colors fit the place where the
  // cut really falls.
  const double t = (static_cast<double>(fraction) - opening.fraction) /
                   (static_cast<double>(end) - opening.fraction);

  BoundaryTable result = table;
  if (!InsertBoundary(result, static_cast<std::int16_t>(band + 1), pixelCount)) return false;
  Boundary& cut = result.records[band + 1];
  cut.fraction = fraction;
  cut.threshold = TruncatedThreshold(fraction, pixelCount);
  cut.rgbLo = ColorPartWay(opening.rgbLo, opening.rgbHi, t);
  cut.rgbHi = opening.rgbHi;
  cut.stripe = opening.stripe;
  cut.altLo = ColorPartWay(opening.altLo, opening.altHi, t);
  cut.altHi = opening.altHi;
  // The band ends in the colors the cut begins with, so no jump shows at the new boundary.
  result.records[band].rgbHi = cut.rgbLo;
  result.records[band].altHi = cut.altLo;
  table = result;
  return true;
}
