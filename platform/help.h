// The help engine.
#pragma once

#include "platform/types.h"

BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD data);
