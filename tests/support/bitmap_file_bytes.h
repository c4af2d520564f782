// The bytes of a 24-bit .BMP file built from the colors a test expects, apart
// from the program's writer: both headers byte by byte as published, then the
// rows bottom-up in blue-green-red order with zero pad bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/boundary_table.h"

std::vector<std::uint8_t> BitmapFileBytes(int width, int height,
                                          const std::function<Rgb(int x, int rowFromTop)>& colorAt);
