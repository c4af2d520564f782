// 256-entry text palettes (.map): one "R G B" line an entry, with optional
// text after the three numbers, and the bands a boundary table takes from one.
#pragma once

#include <array>
#include <cstdint>
#include <istream>

#include "model/boundary_table.h"
#include "tools/palette/palette_bands.h"
#include "tools/palette/text_lines.h"

constexpr int kPaletteEntries = 256;
constexpr int kDefaultPaletteBands = 16;

struct TextPalette {
  std::array<Rgb, kPaletteEntries> entries;
};

// The first 256 lines; anything after them is ignored.
bool ReadTextPalette(std::istream& in, TextPalette* palette, InputProblem* problem);

// round(255 k / bandCount), halves up: the entry band k starts with.
int EntryOfBand(int k, int bandCount);

// bandCount bands (1 to 49): band k starts at k / bandCount with entry
// EntryOfBand(k) and ends with the next band's start entry; the closing
// record takes entry 255. Thresholds are for pixelCount.
void PaletteToTable(const TextPalette& palette, int bandCount, std::uint32_t pixelCount,
                    BoundaryTable* table);
