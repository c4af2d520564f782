// The .BMP export: a 14-byte file header, then the bitmap block byte for byte.
#pragma once

#include <cstdint>

#include "model/message_texts.h"

// Writes the picture's bitmap block to path behind its file header through
// the safe writer (platform/replace_file.h), showing the "File Error" box on
// failure, with the operating system's errno in *error when it is given.
// The caller checks `rendered`. True when the file was written.
bool WriteBitmapFile(const char* path, int* error = nullptr);
