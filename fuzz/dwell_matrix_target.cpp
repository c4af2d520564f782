// Fuzzes the ODWELLS.MAT loader. Beside the loader's own checks, the input is
// decoded here independently of the loader so that a loaded picture can be
// compared value for value with what the file says.
#include <cstring>
#include <string>

#include "fuzz/fuzz_targets.h"
#include "fuzz/scratch_file.h"
#include "image/picture.h"
#include "image/render.h"
#include "model/boundary_table.h"
#include "platform/memory.h"

namespace {

// Small enough that a header claiming a huge picture is refused at once,
// large enough for anything a fuzz input can fill.
constexpr std::size_t kFuzzCeiling = 32u << 20;

std::uint32_t Word(const std::uint8_t* data, std::size_t offset) {
  return static_cast<std::uint32_t>(data[offset]) |
         static_cast<std::uint32_t>(data[offset + 1]) << 8 |
         static_cast<std::uint32_t>(data[offset + 2]) << 16 |
         static_cast<std::uint32_t>(data[offset + 3]) << 24;
}

// What the file says, read the plain way.
struct Expected {
  bool headerValid = false;  // 20-byte header with the right fixed words and dimensions
  bool complete = false;     // title and matrix all present
  std::uint32_t width = 0, height = 0, titleLength = 0;
  std::uint64_t pixelCount = 0;
};

Expected Decode(const std::uint8_t* data, std::size_t size) {
  Expected e;
  if (size < 20) return e;
  e.height = Word(data, 4);
  e.width = Word(data, 8);
  e.titleLength = Word(data, 16);
  e.pixelCount = static_cast<std::uint64_t>(e.width) * e.height;
  e.headerValid = Word(data, 0) == 20 && Word(data, 12) == 0 && e.width <= 65535 &&
                  e.height <= 65535 && e.pixelCount <= 2147483647u;
  e.complete = size - 20 >= e.titleLength && (size - 20 - e.titleLength) / 4 >= e.pixelCount;
  return e;
}

std::string ExpectedTitle(const std::uint8_t* data, const Expected& e) {
  std::size_t kept = e.titleLength < kTitleBytes - 1 ? e.titleLength : kTitleBytes - 1;
  std::string title(reinterpret_cast<const char*>(data + 20), kept);
  title = title.substr(0, title.find('\0'));
  return title.empty() ? std::string(kNoNameTitle) : title;
}

void CheckLoadedPicture(const std::uint8_t* data, const Expected& e) {
  FUZZ_REQUIRE(picture.width == e.width && picture.height == e.height);
  FUZZ_REQUIRE(picture.pixelCount == e.pixelCount);
  FUZZ_REQUIRE(picture.stride == StrideOf(picture.width));
  FUZZ_REQUIRE(picture.dwells != nullptr && picture.bitmap != nullptr);
  FUZZ_REQUIRE(std::memchr(picture.title, 0, kTitleBytes) != nullptr);
  FUZZ_REQUIRE(ExpectedTitle(data, e) == picture.title);

  const std::uint8_t* matrix = data + 20 + e.titleLength;
  for (std::uint32_t x = 0; x < e.width; ++x) {
    for (std::uint32_t k = 0; k < e.height; ++k) {
      auto stored = static_cast<std::int32_t>(Word(matrix, (std::size_t{x} * e.height + k) * 4));
      std::size_t row = e.height - 1 - k;
      FUZZ_REQUIRE(picture.dwells[row * e.width + x] == stored);
    }
  }
}

void CheckRenderedPicture() {
  FUZZ_REQUIRE(picture.rendered);
  FUZZ_REQUIRE(picture.pixels == picture.bitmap + kBitmapHeaderBytes);
  // The colour of every pixel against the per-pixel rule, and zero pad bytes.
  for (std::size_t row = 0; row < picture.height; ++row) {
    const std::uint8_t* line = picture.pixels + row * picture.stride;
    for (std::size_t x = 0; x < picture.width; ++x) {
      Rgb c = ColorOfDwell(picture.dwells[row * picture.width + x]);
      FUZZ_REQUIRE(line[3 * x] == c.blue && line[3 * x + 1] == c.green && line[3 * x + 2] == c.red);
    }
    for (std::size_t pad = 3 * std::size_t{picture.width}; pad < picture.stride; ++pad) {
      FUZZ_REQUIRE(line[pad] == 0);
    }
  }
}

}  // namespace

int FuzzDwellMatrix(const std::uint8_t* data, std::size_t size) {
  SetGlobalMemoryCeiling(kFuzzCeiling);
  std::string path = WriteScratchFile("ODWELLS.MAT", data, size);
  Expected e = Decode(data, size);

  int result = LoadDwellMatrixFrom(path.c_str());
  FUZZ_REQUIRE(result == kLoadOk || result == kLoadCannotOpen || result == kLoadNoDwellMemory ||
               result == kLoadNoBitmapMemory);
  if (!e.headerValid) FUZZ_REQUIRE(result == kLoadCannotOpen);
  if (e.headerValid && !e.complete) FUZZ_REQUIRE(result != kLoadOk);
  // A complete file this small always fits under the ceiling.
  if (e.headerValid && e.complete && e.pixelCount * 8 + 4096 < kFuzzCeiling) {
    FUZZ_REQUIRE(result == kLoadOk);
  }
  if (result == kLoadOk) {
    CheckLoadedPicture(data, e);
    InitBitmapHeader();
    // Cycle through a few tables so the render sees stripes and unusual bands.
    SetDefaultTable(boundaryTable, picture.pixelCount);
    if (size % 3 == 1) boundaryTable.records[0].stripe = 3;
    if (size % 3 == 2) boundaryTable.last = 0;
    RenderPicture();
    CheckRenderedPicture();
  } else {
    FUZZ_REQUIRE(result != kLoadNoDwellMemory || picture.dwells == nullptr);
  }

  ReleasePicture();
  FUZZ_REQUIRE(GlobalBlocksHeld() == 0);
  picture = Picture{};
  boundaryTable = BoundaryTable{};
  return 0;
}
