// PNG pictures for quorvel-render: the rendered bitmap with text chunks that
// carry how it was colored, and reading such a chunk back. The one place the
// tools use Qt (its image writer and zlib, which need no display).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PngText {
  std::string key;
  std::string value;
};

// pixels: height rows of stride bytes, bottom row first, blue-green-red, as
// in the picture's bitmap block. Writes through a temporary file beside path.
// On failure returns false with one of the program's file messages in *error.
bool WritePngFile(const char* path, const std::uint8_t* pixels, std::uint16_t width,
                  std::uint16_t height, std::size_t stride, const std::vector<PngText>& texts,
                  std::string* error);

// The text stored under key. False with a reason in *error when the file is
// not a readable PNG or holds no such text.
bool ReadPngText(const char* path, const char* key, std::string* value, std::string* error);
