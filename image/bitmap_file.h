// The .BMP export: a 14-byte file header, then the bitmap block byte for byte.
#pragma once

#include <cstdint>

constexpr const char* kNotRenderedText = "No picture to Save!";
constexpr const char* kNotRenderedCaption = "Not Rendered";
constexpr const char* kCannotCreateText = "Unable to create file for write";
constexpr const char* kBitmapWriteFailedText = "The picture could not be written";
constexpr const char* kBitmapTooLargeText = "The picture is too large for a .BMP file (4 GB at most)";

// Writes the picture's bitmap block to path behind its file header through
// the safe writer (platform/replace_file.h), showing the "File Error" box on
// failure, with the operating system's errno in *error when it is given.
// The caller checks `rendered`. True when the file was written.
bool WriteBitmapFile(const char* path, int* error = nullptr);
