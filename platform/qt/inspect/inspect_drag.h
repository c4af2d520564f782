// For the window tests: drags, double clicks and right clicks in a top-level
// window's client area, as Qt gets them from a mouse.
#pragma once

#include "platform/types.h"

// Press at from, moves with the left button held through `steps` points on
// the way, the last at to, and the release there.
void DragClient(HWND window, int fromX, int fromY, int toX, int toY, int steps = 4);
// Press and move only: the button stays down.
void PressClient(HWND window, int x, int y);
void MoveHeldMouse(HWND window, int x, int y);
void ReleaseClient(HWND window, int x, int y);
// Press, release, double click, release: what a double click gives.
void DoubleClickClient(HWND window, int x, int y);
void RightClickClient(HWND window, int x, int y);
