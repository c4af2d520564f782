// A status line along the bottom of a top-level window. It takes its height
// from the client area, as a scroll bar does; ShowWindow hides and shows it.
#pragma once

#include "platform/types.h"

constexpr UINT SB_SETTEXT = WM_USER + 1;  // lParam: the text

HWND CreateStatusWindow(DWORD style, LPCSTR text, HWND parent, UINT id);
