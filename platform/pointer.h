// What a window that is dragged in needs beyond the plain mouse messages:
// the other button messages, mouse capture and a menu shown at the pointer.
#pragma once

#include "platform/types.h"

// Client coordinates in lParam, as for WM_LBUTTONDOWN.
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
// Sent to the window that loses the capture; lParam the one that takes it.
constexpr UINT WM_CAPTURECHANGED = 0x0215;

// While a window holds the capture its client area gets every mouse message,
// wherever the pointer is. Returns the window that held it before.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

BOOL ClientToScreen(HWND window, POINT* point);

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
// Shows one of a window's menu popups at a screen point and returns at once;
// a chosen item posts WM_COMMAND to the window that owns the menu, as from
// the menu bar, and the popup gets WM_INITMENUPOPUP before it shows.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND window,
                    const RECT* ignored);
