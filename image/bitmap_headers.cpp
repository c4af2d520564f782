/*
 * Builds both headers as zeroed structs, so fields not set here stay 0, then copies them out as
 * raw bytes.
 */
#include "image/bitmap_headers.h"

#include <bit>
#include <cstring>

#include "image/picture.h"
#include "platform/types.h"

// The layouts are little-endian, as the structs are in memory here.
static_assert(std::endian::native == std::endian::little);
// With ordinary alignment padding the struct would exceed 14 bytes and the copy into out would
// overrun it.
static_assert(sizeof(BITMAPFILEHEADER) == kBitmapFileHeaderBytes);
static_assert(sizeof(BITMAPINFOHEADER) == kBitmapHeaderBytes);

BITMAPINFOHEADER TwentyFourBitHeader(std::int32_t width, std::int32_t height) {
  BITMAPINFOHEADER header{};
  header.biSize = kBitmapHeaderBytes;
  header.biWidth = width;
  // A positive height marks the rows as bottom-up.
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  return header;
}

void InitBitmapHeader() {
  // The block must already be allocated and the picture's size set.
  picture.pixels = picture.bitmap + kBitmapHeaderBytes;
  const BITMAPINFOHEADER header = TwentyFourBitHeader(picture.width, picture.height);
  std::memcpy(picture.bitmap, &header, sizeof header);
}

void PutBitmapFileHeader(std::uint8_t out[kBitmapFileHeaderBytes], std::uint32_t fileBytes) {
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;  // "BM"
  header.bfSize = fileBytes;
  // 14 + 40 = 54, the offset of the first pixel byte.
  header.bfOffBits = kBitmapFileHeaderBytes + kBitmapHeaderBytes;
  std::memcpy(out, &header, sizeof header);
}
