// The Save command: the save dialog's settings, prepared once, and the
// command that asks for a name and writes the picture there.
#pragma once

#include "platform/common_dialogs.h"

extern OPENFILENAME saveDialog;
extern char saveFileName[kMaxSavePath];
extern char saveFileTitle[kMaxSavePath];

void PrepareSaveDialog(HWND owner);
// The whole command, messages included; never changes the picture.
void SaveBitmap(OPENFILENAME& dialog, char* fileName);
