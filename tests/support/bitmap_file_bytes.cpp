/*
 * Builds a whole bitmap file in memory by appending header fields and then pixel rows in file
 * order.
 */
#include "tests/support/bitmap_file_bytes.h"

namespace {

void Put(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count) {
  // Lowest byte first: 54 in four bytes becomes 54, 0, 0, 0.
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> BitmapFileBytes(int width, int height,
                                          const std::function<Rgb(int x, int rowFromTop)>& colorAt) {
  // Rounds the row up to a multiple of 4: a width of 5 needs 15 bytes and gets 16.
  const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> bytes = {'B', 'M'};
  Put(bytes, 14 + 40 + stride * static_cast<std::uint32_t>(height), 4);  // bfSize
  Put(bytes, 0, 4);                                                      // reserved
  Put(bytes, 14 + 40, 4);                                                // bfOffBits
  Put(bytes, 40, 4);                                                     // biSize
  Put(bytes, static_cast<std::uint32_t>(width), 4);
  Put(bytes, static_cast<std::uint32_t>(height), 4);  // positive: bottom-up
  Put(bytes, 1, 2);                                   // planes
  Put(bytes, 24, 2);                                  // bits per pixel
  // Six fields of 4 bytes bring the 30 bytes so far to 54, the pixel offset written above.
  bytes.resize(bytes.size() + 4 * 6, 0);  // BI_RGB, image size, resolutions, color counts: 0
  for (int row = height - 1; row >= 0; --row) {
    for (int x = 0; x < width; ++x) {
      const Rgb color = colorAt(x, row);
      bytes.insert(bytes.end(), {color.blue, color.green, color.red});
    }
    // Zero to three pad bytes; one for a width of 5.
    bytes.resize(bytes.size() + (stride - 3 * static_cast<std::uint32_t>(width)), 0);
  }
  return bytes;
}
