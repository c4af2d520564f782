// The two headers of a .BMP picture, built the same way from the published
// packed layouts: the 40-byte info header at the start of the picture's
// bitmap block (InitBitmapHeader, declared with the picture, through
// TwentyFourBitHeader), which
// SetDIBitsToDevice reads in place, and the 14-byte file header that a .BMP
// file puts before that block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

constexpr std::size_t kBitmapFileHeaderBytes = 14;

// The info header of a bottom-up 24-bit picture of that size, as the
// picture's bitmap block and any other pixel rows painted here carry it.
BITMAPINFOHEADER TwentyFourBitHeader(std::int32_t width, std::int32_t height);
// The file header for a file of fileBytes whose pixels follow both headers.
void PutBitmapFileHeader(std::uint8_t out[kBitmapFileHeaderBytes], std::uint32_t fileBytes);
