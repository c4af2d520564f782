// More calls for the window tests: the mouse, the wheel and keys with
// modifiers as a user gives them, the scroll bars, the status line and
// tooltips. Beside inspect.h, in the harness that only the tests link.
#pragma once

#include <string>

#include "platform/types.h"

// Modifiers are the MK_SHIFT and MK_CONTROL flags of platform/input.h.
// Points are in the client area of a top-level window.
void MoveMouse(HWND window, int x, int y, WPARAM modifiers = 0);
void ClickClient(HWND window, int x, int y, WPARAM modifiers = 0);
// delta in WHEEL_DELTA units a notch, positive away from the user.
void TurnWheelAt(HWND window, int x, int y, int delta, WPARAM modifiers = 0);
// A key press with modifiers on a window or dialog, on its focused control;
// vk is one of our virtual keys (letters, digits, VK_F1, the arrows...).
void PressKeyWith(HWND window, int vk, WPARAM modifiers);
// Scrolls one of the window's bars (SB_HORZ, SB_VERT) or a dialog's
// scroll bar control (SB_CTL, window the control) as a click on it would:
// code is SB_LINEDOWN, SB_PAGEDOWN, SB_TOP, SB_BOTTOM...
void ScrollWith(HWND window, int bar, WPARAM code);
bool IsScrollBarShown(HWND window, int bar);
// The status line's text; empty when it is hidden or there is none.
std::string StatusLineText(HWND window);
std::string ToolTipOf(HWND window);
bool IsControlShown(HWND dialog, int id);
// The id of the dialog's control that has the keyboard focus, or 0.
int FocusedControl(HWND dialog);
