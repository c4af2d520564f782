/*
 * Reads a palette of 256 colors and spreads evenly spaced bands over it. ReadTextPalette stops at
 * the first bad or absent line and names it in *problem; PaletteToTable then takes its band colors
 * through EntryOfBand, so neighbouring bands share the entry where they meet.
 */
#include "tools/palette/text_palette.h"

#include <string>
#include <vector>

bool ReadTextPalette(std::istream& in, TextPalette* palette, InputProblem* problem) {
  std::string line;
  int lineNumber = 0;
  for (int entry = 0; entry < kPaletteEntries; ++entry) {
    if (!NextLine(in, &line, &lineNumber, problem)) {
      if (Reported(problem)) return false;
      problem->line = lineNumber + 1;
      problem->text = "expected 256 colors, found " + std::to_string(entry);
      return false;
    }
    std::vector<std::string_view> words = WordsOf(line);
    int channels[3];
    bool ok = words.size() >= 3;
    for (int c = 0; ok && c < 3; ++c) {
      ok = ParseWord(words[c], &channels[c]) && channels[c] >= 0 && channels[c] <= 255;
    }
    if (!ok) {
      problem->line = lineNumber;
      problem->text = "expected \"R G B\" with three whole numbers 0 to 255";
      return false;
    }
    palette->entries[entry] = {static_cast<std::uint8_t>(channels[0]),
                               static_cast<std::uint8_t>(channels[1]),
                               static_cast<std::uint8_t>(channels[2])};
  }
  return true;
}

int EntryOfBand(int k, int bandCount) {
  // Adding half the divisor rounds the quotient: for 16 bands, k = 1 gives 526 / 32 = 16, and k =
  // 16 gives 8176 / 32 = 255.
  return (2 * 255 * k + bandCount) / (2 * bandCount);
}

void PaletteToTable(const TextPalette& palette, int bandCount, std::uint32_t pixelCount,
                    BoundaryTable* table) {
  std::vector<PaletteBand> bands;
  for (int k = 0; k < bandCount; ++k) {
    int start = (2 * kHundredths * k + bandCount) / (2 * bandCount);
    bands.push_back({start, palette.entries[EntryOfBand(k, bandCount)],
                     palette.entries[EntryOfBand(k + 1, bandCount)]});
  }
  // With at most 49 bands the starts lie at least two hundredths apart, so nothing is dropped or
  // merged and the counts can be ignored.
  FitBands(&bands);
  FillTable(bands, palette.entries[kPaletteEntries - 1], pixelCount, table);
}
