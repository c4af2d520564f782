// Fuzzes the PNG reader of --bounds-from: any bytes give the table's text or
// a stated reason, within the reader's bounds; a text it gives comes back
// the same from a PNG that the program's writer makes with it, and reads as
// a whole table.
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "fuzz/scratch_file.h"
#include "image/png_file.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"

namespace {

constexpr std::uint32_t kPixelCount = 6;
// The reader refuses a chunk larger than this.
constexpr std::size_t kLargestText = 1 << 20;

}  // namespace

int FuzzPngText(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteScratchFile("picture.png", data, size);
  std::string text, error;
  if (!ReadPngText(path.c_str(), kPngBoundsKey, &text, &error)) {
    FUZZ_REQUIRE(!error.empty());
    return 0;
  }
  FUZZ_REQUIRE(text.size() <= kLargestText);

  // A text with a NUL cannot be stored in a text chunk; the rest round-trips.
  if (text.find('\0') == std::string::npos) {
    const std::uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 0, 0};
    int writeError = 0;
    const std::string again = ScratchPath("again.png");
    FUZZ_REQUIRE(WritePngFile(again.c_str(), pixels, 2, 1, 8, {{kPngBoundsKey, text}}, &writeError) ==
                 PngWrite::Written);
    std::string back;
    FUZZ_REQUIRE(ReadPngText(again.c_str(), kPngBoundsKey, &back, &error));
    FUZZ_REQUIRE(back == text);
  }

  std::FILE* stream = fmemopen(text.data(), text.size(), "r");
  if (stream != nullptr) {
    BoundaryTable table{};
    ReadBoundsFromStream(stream, table, kPixelCount);
    std::fclose(stream);
    FUZZ_REQUIRE(table.last >= 0 && table.last < kBoundaryCapacity);
    FUZZ_REQUIRE(table.records[table.last].fraction == 1.0f);
  }
  return 0;
}
