// PNG pictures through libpng: the rendered picture with text chunks that say
// how it was colored, written through the safe writer; and reading such a
// text back, for taking a table from a picture.
//
// For the window's Save: WritePicturePng(path) writes what quorvel-render
// --output NAME.png writes, showing the program's "File Error" boxes as
// WriteBitmapFile does for a .BMP.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* kPngBoundsKey = "quorvel-bounds";
constexpr const char* kPngTitleKey = "Title";

struct PngText {
  std::string key;
  std::string value;
};

enum class PngWrite { Written, CannotOpen, Failed };

// pixels: height rows of stride bytes, bottom row first, blue-green-red, as
// in the picture's bitmap block. *error gets the operating system's errno of
// a failure (0 for a failure of the encoder itself).
PngWrite WritePngFile(const char* path, const std::uint8_t* pixels, std::uint16_t width,
                      std::uint16_t height, std::size_t stride, const std::vector<PngText>& texts,
                      int* error);

// The rendered picture with its title and the boundary table as BOUNDS.QVL
// holds it; a failure shows the "File Error" box. The caller checks
// `rendered`. True when the file was written.
bool WritePicturePng(const char* path, int* error = nullptr);

// The text stored under key. False with a reason in *error when the file is
// not a regular file, not a PNG, damaged (a chunk's CRC does not match, a
// chunk is too large), or holds no such text.
bool ReadPngText(const char* path, const char* key, std::string* value, std::string* error);
