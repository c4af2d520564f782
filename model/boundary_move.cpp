/*
 * Works out which whole counts of thousandths lie strictly between two neighbouring fractions, and
 * moves a record to one of them. The range is found afresh from the table for every move, and a
 * record is written only when that range holds a count, its fraction and threshold together.
 */
#include "model/boundary_move.h"

#include <algorithm>
#include <limits>

#include "model/thousandths.h"

namespace {

constexpr int kLowestCount = std::numeric_limits<std::int16_t>::min() + 1;
constexpr int kHighestCount = std::numeric_limits<std::int16_t>::max() - 1;

float FractionOf(int thousandths) {
  return FractionOfThousandths(static_cast<std::int16_t>(thousandths));
}

}  // namespace

MoveRange ThousandthsBetween(float prev, float next) {
  // Neighbours 0.25 and 0.5 count 250 and 500, so the range starts as 251 to 499. A NaN neighbour
  // fails every comparison below, which runs its loop to the limit and leaves the range empty.
  int lowest = std::clamp(Thousandths(prev) + 1, kLowestCount, kHighestCount);
  int highest = std::clamp(Thousandths(next) - 1, kLowestCount, kHighestCount);
  // k * 0.001 can round onto a neighbour that is not a whole thousandth
  // (0.7 read from a file counts 699, and 700 * 0.001 is that same float).
  while (lowest <= kHighestCount && !(FractionOf(lowest) > prev)) ++lowest;
  while (highest >= kLowestCount && !(FractionOf(highest) < next)) --highest;
  return {lowest, highest};
}

bool BoundaryMoveRange(const BoundaryTable& table, int index, MoveRange* range) {
  if (!(index > 0 && index < table.last && table.last < kBoundaryCapacity)) return false;
  *range = ThousandthsBetween(table.records[index - 1].fraction, table.records[index + 1].fraction);
  return true;
}

bool MoveBoundaryTo(BoundaryTable& table, int index, int thousandths, std::uint32_t pixelCount) {
  MoveRange range{};
  // The empty range must be turned away here, because std::clamp needs its low bound not above its
  // high one.
  if (!BoundaryMoveRange(table, index, &range) || range.lowest > range.highest) return false;
  Boundary& record = table.records[index];
  record.fraction = FractionOf(std::clamp(thousandths, range.lowest, range.highest));
  record.threshold = TruncatedThreshold(record.fraction, pixelCount);
  return true;
}
