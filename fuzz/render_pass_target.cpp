// Fuzzes the render pass against the per-pixel rule: a table of any shape
// (unsorted, equal or extreme thresholds, stripes of any width) and any dwell
// values, built straight from the input, must give every pixel exactly what
// ColorOfDwell gives, on one thread or several.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "fuzz/scratch_file.h"
#include "image/picture.h"
#include "image/render.h"
#include "model/boundary_table.h"
#include "platform/memory.h"

namespace {

// Takes bytes from the input, zeros once it runs out.
struct Cursor {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Byte() { return size == 0 ? 0 : (--size, *data++); }
  std::uint32_t Word() {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return w;
  }
  Rgb Color() { return {Byte(), Byte(), Byte()}; }
};

void CheckPixels(const std::vector<std::uint8_t>& expected) {
  FUZZ_REQUIRE(picture.rendered);
  FUZZ_REQUIRE(expected.empty() || std::memcmp(picture.pixels, expected.data(), expected.size()) == 0);
}

}  // namespace

int FuzzRenderPass(const std::uint8_t* data, std::size_t size) {
  Cursor in{data, size};
  const std::uint8_t last = in.Byte() % kBoundaryCapacity;
  // Wide enough for two steps of sixteen pixels and a group of eight after them.
  const std::uint16_t width = 1 + in.Byte() % 48;
  const std::uint8_t flags = in.Byte();
  BoundaryTable& table = boundaryTable;
  table = BoundaryTable{};
  table.last = last;
  for (int i = 0; i <= last; ++i) {
    Boundary& r = table.records[i];
    r.threshold = static_cast<std::int32_t>(in.Word());
    r.rgbLo = in.Color();
    r.rgbHi = in.Color();
    r.altLo = in.Color();
    r.altHi = in.Color();
    r.stripe = static_cast<std::int16_t>(in.Byte() | in.Byte() << 8);
  }
  std::vector<std::int32_t> values;
  while (in.size >= 4 && values.size() < 16u * width) values.push_back(static_cast<std::int32_t>(in.Word()));
  const auto height = static_cast<std::uint16_t>((values.size() + width - 1) / width);
  values.resize(std::size_t{width} * height);

  picture = Picture{};
  FUZZ_REQUIRE(ObtainPictureBlocks(width, height) == kLoadOk);
  if (!values.empty()) std::memcpy(picture.dwells, values.data(), values.size() * sizeof values[0]);
  InitBitmapHeader();
  // The value-0 rule looks at whether the closing threshold is pixelCount.
  if (flags & 1) table.records[last].threshold = static_cast<std::int32_t>(picture.pixelCount);

  RenderPicturePlain();
  const std::size_t pixelBytes = std::size_t{height} * picture.stride;
  std::vector<std::uint8_t> expected(picture.pixels, picture.pixels + pixelBytes);
  for (std::size_t row = 0; row < height; ++row) {
    for (std::size_t pad = 3 * std::size_t{width}; pad < picture.stride; ++pad) {
      FUZZ_REQUIRE(expected[row * picture.stride + pad] == 0);
    }
  }
  // The fast pass must overwrite what the plain one left.
  if (pixelBytes >= 3) std::memset(picture.pixels, 0xEE, 3);
  RenderPicture();
  CheckPixels(expected);
  RenderPictureWithThreads(1 + flags % 4);
  CheckPixels(expected);
  if (pixelBytes >= 3) std::memset(picture.pixels, 0xEE, 3);
  RenderPictureWithThreads(1 + flags % 4, PixelStores::kPastCache);
  CheckPixels(expected);
  // Rows in view first, anywhere in the picture or past its end.
  if (pixelBytes >= 3) std::memset(picture.pixels, 0xEE, 3);
  const std::size_t firstRow = height == 0 ? 0 : (flags >> 2) % (height + 1u);
  RenderPictureRowsFirst({firstRow, firstRow + (flags >> 4) % 20u}, [](void*) {}, nullptr);
  CheckPixels(expected);

  ReleasePicture();
  FUZZ_REQUIRE(GlobalBlocksHeld() == 0);
  picture = Picture{};
  return 0;
}
