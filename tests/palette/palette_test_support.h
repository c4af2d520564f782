// Shared by the palette tests: running quorvel-palette in a scratch folder,
// reading the table it wrote as the program would, and checking that the
// table's render follows a gradient at every band's ends.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image/picture.h"
#include "image/render.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "tests/tools/run_program.h"

constexpr std::uint32_t kTestPixelCount = 100000;

inline ProgramResult RunPalette(const std::vector<std::string>& args,
                                const std::filesystem::path& folder) {
  return RunProgram(QUORVEL_PALETTE_EXE, args, folder);
}

inline BoundaryTable ReadTable(const std::filesystem::path& path) {
  BoundaryTable table = {};
  ReadBoundsFrom(path.c_str(), table, kTestPixelCount);
  return table;
}

inline void ExpectNear(Rgb actual, Rgb expected, int slack, const std::string& where) {
  EXPECT_LE(std::abs(actual.red - expected.red), slack) << where;
  EXPECT_LE(std::abs(actual.green - expected.green), slack) << where;
  EXPECT_LE(std::abs(actual.blue - expected.blue), slack) << where;
}

// The position a fraction of the file stands for: it holds hundredths, and
// the float read for 0.45 lies a little below it.
inline double PositionOf(float fraction) { return std::round(fraction * 100.0) / 100.0; }

// startColor(x) and endColor(x): the source's colors where a band starts and
// where it ends, x from PositionOf. A band start is rendered exactly; one value short of the
// next boundary the linear band is within 2 of its end color.
template <typename StartColor, typename EndColor>
void ExpectRenderFollows(const BoundaryTable& table, StartColor startColor, EndColor endColor) {
  boundaryTable = table;
  picture.pixelCount = kTestPixelCount;
  ASSERT_GE(table.last, 1);
  for (int k = 0; k < table.last; ++k) {
    const Boundary& band = table.records[k];
    const Boundary& next = table.records[k + 1];
    std::string where = "band " + std::to_string(k) + " at " + std::to_string(band.fraction);
    // Dwell 0 is the inside of the set, so band 0 is looked at one value on.
    std::int32_t first = k == 0 ? 1 : band.threshold;
    ExpectNear(ColorOfDwell(first), startColor(PositionOf(band.fraction)), 1, where + " start");
    ExpectNear(ColorOfDwell(next.threshold - 1), endColor(PositionOf(next.fraction)), 2,
               where + " end");
  }
  ExpectNear(ColorOfDwell(static_cast<std::int32_t>(kTestPixelCount)), endColor(1.0), 1,
             "closing record");
}
