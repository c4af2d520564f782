/*
 * Walks the thresholds upward, settling zero beforehand.
 */
#include "image/dwell_record.h"

int RecordOfDwell(const BoundaryTable& table, std::uint32_t pixelCount, std::int32_t value) {
  const int last = table.last;
  if (value == 0) {
    return static_cast<std::uint32_t>(table.records[last].threshold) == pixelCount ? last : -1;
  }
  // With later thresholds 10 and 20, value 10 gives 1, negatives 0.
  int i = 0;
  while (i < last && table.records[i + 1].threshold <= value) ++i;
  return i;
}
