// Fuzzes quorvel-palette's readers of files other programs write: a GIMP
// gradient and a text palette, each turned into a boundary table that must
// be whole and must survive the boundary file.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "fuzz/scratch_file.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "tools/palette/gradient_import.h"
#include "tools/palette/text_palette.h"

namespace {

constexpr std::uint32_t kPixelCount = 480000;

void CheckWholeTable(const BoundaryTable& t) {
  FUZZ_REQUIRE(t.last >= 0 && t.last < kBoundaryCapacity);
  FUZZ_REQUIRE(t.records[t.last].fraction == 1.0f);
  FUZZ_REQUIRE(t.records[t.last].threshold == static_cast<std::int32_t>(kPixelCount));
  for (int i = 0; i < t.last; ++i) {
    FUZZ_REQUIRE(t.records[i].fraction >= 0.0f && t.records[i].fraction < 1.0f);
    FUZZ_REQUIRE(t.records[i].threshold >= 0 &&
                 t.records[i].threshold <= static_cast<std::int32_t>(kPixelCount));
  }
  // The table goes out as a boundary file and comes back whole.
  std::string path = ScratchPath("PALETTE.QVL");
  FUZZ_REQUIRE(WriteBoundsTo(path.c_str(), t));
  BoundaryTable again{};
  ReadBoundsFrom(path.c_str(), again, kPixelCount);
  FUZZ_REQUIRE(again.last == t.last);
}

}  // namespace

int FuzzGradientImport(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::istringstream in(text);
    GimpGradient gradient;
    InputProblem problem;
    if (ReadGimpGradient(in, &gradient, &problem)) {
      FUZZ_REQUIRE(!gradient.segments.empty());
      BoundaryTable table{};
      std::vector<InputProblem> warnings;
      GradientToTable(gradient, kPixelCount, &table, &warnings);
      CheckWholeTable(table);
    } else {
      FUZZ_REQUIRE(!problem.text.empty());
    }
  }
  {
    std::istringstream in(text);
    TextPalette palette;
    InputProblem problem;
    if (ReadTextPalette(in, &palette, &problem)) {
      BoundaryTable table{};
      PaletteToTable(palette, 1 + static_cast<int>(size % 49), kPixelCount, &table);
      CheckWholeTable(table);
    } else {
      FUZZ_REQUIRE(!problem.text.empty());
    }
  }
  return 0;
}
