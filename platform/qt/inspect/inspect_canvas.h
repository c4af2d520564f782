// Test-only: a bare static control of an exact pixel size, drawn through GetDC
// like the editor's swatches, so a test can paint and grab one of any width.
#pragma once

#include "platform/types.h"

// A child control at (x, y) in the client area of a top-level window of ours;
// 0 when there is no such window. It goes away with its window.
HWND CreateCanvasControl(HWND parent, int x, int y, int width, int height);
