// The two headers of a .BMP picture, built the same way from the published
// packed layouts: the 40-byte info header at the start of the picture's
// bitmap block (InitBitmapHeader, declared with the picture), which
// SetDIBitsToDevice reads in place, and the 14-byte file header that a .BMP
// file puts before that block.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kBitmapFileHeaderBytes = 14;

// The file header for a file of fileBytes whose pixels follow both headers.
void PutBitmapFileHeader(std::uint8_t out[kBitmapFileHeaderBytes], std::uint32_t fileBytes);
