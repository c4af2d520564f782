// The window's Save command: the picture's title proposed as the file name,
// and PNG offered beside .BMP.
#pragma once

#include <string>

#include "platform/common_dialogs.h"

// As SaveBitmap, but the first time it proposes the picture's title as the
// name, and it offers PNG after .BMP. A name ending in .png gets the PNG that
// quorvel-render writes (with its table), any other the .BMP.
void SavePicture(OPENFILENAME& dialog, char* fileName);
// The title as a file name: control characters and '/' become '_', blanks
// at either end go, and a name of dots alone gives none.
std::string TitleAsFileName(const char* title);
