/*
 * Places the boundaries in one pass from left to right, using the count of pixels below each
 * thousandth. The bands' shares turn into target counts, and each boundary takes the free
 * thousandth whose count is nearest. The places are gathered apart and the table is written only
 * once nothing can fail, so a refusal leaves it as it was.
 */
#include "image/spread_by_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/boundary_move.h"
#include "model/thousandths.h"

namespace {

// The thousandth that a record's band starts counting from, 0 to 1000.
int AnchorThousandth(float fraction) {
  return std::clamp(int{Thousandths(fraction)}, 0, kHistogramThousandths);
}

}  // namespace

bool SpreadByPicture(BoundaryTable& table, const PictureHistogram& histogram, int first, int last,
                     const double* weights, std::uint32_t pixelCount) {
  if (!(first > 0 && first <= last && last < table.last && table.last < kBoundaryCapacity))
    return false;
  const int moved = last - first + 1;
  const int bands = moved + 1;
  std::vector<double> share(bands, 1.0);
  if (weights != nullptr) {
    for (int b = 0; b < bands; ++b) {
      if (!(std::isfinite(weights[b]) && weights[b] > 0)) return false;
      share[b] = weights[b];
    }
  }
  const MoveRange room =
      ThousandthsBetween(table.records[first - 1].fraction, table.records[last + 1].fraction);
  const int lowest = std::max(room.lowest, 0);
  const int highest = std::min(room.highest, kHistogramThousandths);
  // Each moved boundary needs a thousandth of its own: 301 to 302 has room for two, not for three.
  if (highest - lowest + 1 < moved) return false;

  const std::vector<std::uint64_t> below = PixelsBelowThousandths(histogram);
  const double from = static_cast<double>(below[AnchorThousandth(table.records[first - 1].fraction)]);
  const double to = static_cast<double>(below[AnchorThousandth(table.records[last + 1].fraction)]);
  double total = 0;
  for (double s : share) total += s;

  std::vector<int> place(moved);
  double sum = 0;
  int previous = lowest - 1;
  for (int m = 0; m < moved; ++m) {
    sum += share[m];
    // With counts from 100 to 500 and four equal bands, the targets are 200, 300 and 400.
    const double target = from + (to - from) * (sum / total);
    const int low = std::max(previous + 1, lowest + m);
    // Keeps one thousandth for each boundary still to come: with room 301 to 305 and three to
    // place, the first goes no higher than 303. So low never passes high.
    const int high = highest - (moved - 1 - m);
    int best = low;
    double bestDistance = std::fabs(static_cast<double>(below[low]) - target);
    for (int k = low + 1; k <= high; ++k) {
      const double distance = std::fabs(static_cast<double>(below[k]) - target);
      // Strictly less, so the lowest wins where empty thousandths give equal counts.
      if (distance < bestDistance) {
        best = k;
        bestDistance = distance;
      }
    }
    place[m] = best;
    previous = best;
  }
  for (int m = 0; m < moved; ++m) {
    Boundary& record = table.records[first + m];
    record.fraction = FractionOfThousandths(static_cast<std::int16_t>(place[m]));
    record.threshold = TruncatedThreshold(record.fraction, pixelCount);
  }
  return true;
}
