// Menus of a window, from the module's menu resource.
#pragma once

#include "platform/types.h"

HMENU GetMenu(HWND window);
HMENU GetSubMenu(HMENU menu, int position);
// Returns the item's former state (MF_ENABLED or MF_GRAYED), or -1 as UINT.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
