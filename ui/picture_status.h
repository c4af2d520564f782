// The status line under the picture: the pixel under the mouse, its dwell
// value, that value's share of pixelCount and the record that colors it.
// Hidden at start; the View menu's "Status line" shows and hides it.
#pragma once

#include <string>

#include "platform/types.h"

extern bool statusLineShown;

void SetStatusLineShown(HWND window, bool shown);
// What the line says for picture pixel (x, y), row counted from the top.
std::string PixelStatusText(int x, int y);
// WM_MOUSEMOVE over the client area.
void ShowStatusAt(HWND window, int clientX, int clientY);
