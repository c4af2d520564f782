// Menus of a window, from the module's menu resource.
#pragma once

#include "platform/types.h"

HMENU GetMenu(HWND window);
HMENU GetSubMenu(HMENU menu, int position);
// Returns the item's former state (MF_ENABLED or MF_GRAYED), or -1 as UINT.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
// Returns the item's former check state (MF_CHECKED or MF_UNCHECKED), or -1.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
