// For the window tests: a popup menu shown at the pointer (TrackPopupMenu),
// looked at and chosen from as a user does.
#pragma once

#include "platform/types.h"

// True while a popup menu is shown.
bool PopupMenuShown();
// Chooses the item with this command id in the shown popup, which closes
// as it would under the mouse, then handles what that posted. False when no
// popup is shown or the item is not in it; a grayed item closes the popup
// without a command.
bool ChooseInShownPopup(HWND window, UINT id);
// Closes a shown popup as Esc would.
void DismissShownPopup();
