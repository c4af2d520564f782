/*
 * Moves bands onto the grid of hundredths, thins them out until they fit, and writes them as
 * boundary records. FitBands first drops bands without width and then merges the shortest, so the
 * widths it compares are all above zero. FillTable relies on that count, because it writes one
 * record per band and one more without checking for room.
 */
#include "tools/palette/palette_bands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

int HundredthsOf(double position) {
  return static_cast<int>(std::lround(std::clamp(position, 0.0, 1.0) * kHundredths));
}

// Going through decimal text gives the float nearest to the two written decimals: 5 becomes "0.05"
// and 100 becomes "1.00".
float FractionOfHundredths(int hundredths) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%02d", hundredths / kHundredths, hundredths % kHundredths);
  float fraction = 0.0f;
  std::from_chars(text, text + std::char_traits<char>::length(text), fraction);
  return fraction;
}

namespace {

void DropVanishedBands(std::vector<PaletteBand>* bands) {
  std::vector<PaletteBand> kept;
  for (std::size_t i = 0; i < bands->size(); ++i) {
    const PaletteBand& band = (*bands)[i];
    if (band.start >= kHundredths) continue;
    // Of several bands with one start the last stays: starts 10, 10, 12 lose the first 10.
    bool nextStartsHereToo = i + 1 < bands->size() && (*bands)[i + 1].start <= band.start;
    if (!nextStartsHereToo) kept.push_back(band);
  }
  *bands = std::move(kept);
}

int WidthOf(const std::vector<PaletteBand>& bands, std::size_t i) {
  int end = i + 1 < bands.size() ? bands[i + 1].start : kHundredths;
  return end - bands[i].start;
}

}  // namespace

FitCounts FitBands(std::vector<PaletteBand>* bands) {
  std::size_t before = bands->size();
  DropVanishedBands(bands);
  int dropped = static_cast<int>(before - bands->size());
  int merged = 0;
  while (bands->size() > static_cast<std::size_t>(kMostBands)) {
    std::size_t shortest = 0;
    for (std::size_t i = 1; i < bands->size(); ++i) {
      // The strict comparison keeps the earliest of equally short bands.
      if (WidthOf(*bands, i) < WidthOf(*bands, shortest)) shortest = i;
    }
    // Join it to its shorter neighbour, so the merged band stays short too.
    std::size_t first = shortest;
    // The last band can only join leftwards and the first only rightwards; between equal
    // neighbours the right one is taken. With widths 3, 1, 2 the middle band joins the 2.
    if (shortest + 1 == bands->size()) {
      first = shortest - 1;
    } else if (shortest > 0 && WidthOf(*bands, shortest - 1) < WidthOf(*bands, shortest + 1)) {
      first = shortest - 1;
    }
    (*bands)[first].hi = (*bands)[first + 1].hi;
    // The kept band has its own start and lo and now the erased band's hi; the color where the two
    // met is lost.
    bands->erase(bands->begin() + static_cast<std::ptrdiff_t>(first) + 1);
    ++merged;
  }
  return {dropped, merged};
}

void FillTable(const std::vector<PaletteBand>& bands, Rgb closing, std::uint32_t pixelCount,
               BoundaryTable* table) {
  std::int16_t index = 0;
  for (const PaletteBand& band : bands) {
    Boundary& record = table->records[index++];
    record.fraction = FractionOfHundredths(band.start);
    record.threshold = RoundedThreshold(record.fraction, pixelCount);
    record.rgbLo = band.lo;
    record.rgbHi = band.hi;
    record.stripe = 0;
    record.altLo = kBlack;
    record.altHi = kBlack;
  }
  // index has moved past the last band, so the closing record follows it directly and table->last
  // equals the number of bands.
  Boundary& closingRecord = table->records[index];
  closingRecord = {};
  closingRecord.fraction = 1.0f;
  closingRecord.threshold = static_cast<std::int32_t>(pixelCount);
  closingRecord.rgbLo = closing;
  closingRecord.rgbHi = closing;
  table->last = index;
}
