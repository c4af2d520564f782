// The arithmetic behind StretchDIBits, without a window system: a part of a
// packed 24-bit block shown at another size. Shrunk, a device pixel is the
// area average of the picture pixels it covers (fractional edges weighted by
// how much of them it covers); grown, a picture pixel becomes a block.
#pragma once

#include <cstddef>
#include <cstdint>

struct PixelRows {
  const std::uint8_t* bits;  // the first row in memory, blue, green, red
  int width;
  int height;
  std::size_t stride;  // bytes from one row to the next in memory
  bool bottomUp;       // the first row in memory is the bottom row
};

struct StretchArea {
  // The source rectangle in picture pixels, counted from the top-left.
  int sourceLeft, sourceTop, sourceWidth, sourceHeight;
  // The size the source rectangle is shown at.
  int destWidth, destHeight;
  // The part of the destination to compute, relative to its top-left.
  int visibleLeft, visibleTop, visibleWidth, visibleHeight;
};

// Fills out with visibleWidth x visibleHeight pixels 0xFFRRGGBB, rows
// top-down, outStride pixels apart. The source rectangle must lie inside the
// picture. Rows are shared out over `threads` threads (0: one per core).
void StretchPixels(const PixelRows& source, const StretchArea& area, std::uint32_t* out,
                   std::size_t outStride, unsigned threads);
