// Painting a packed 24-bit bitmap at another size, straight from its memory.
#pragma once

#include "platform/types.h"

constexpr DWORD SRCCOPY = 0x00CC0020;

// The source rectangle (ySrc counted from the bottom row in a bottom-up
// bitmap, as on the old platform) is shown over the destination rectangle.
// Shrunk, each device pixel is the area average of the picture pixels it
// covers; grown, each picture pixel becomes a block. Only the part of the
// destination that the paint needs is computed.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                  UINT colorUse, DWORD rop);
