// Cursors. Without a window system they do nothing, so the render pass can
// run in the command-line tools; the window layer installs the real ones.
#pragma once

#include "platform/types.h"

inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// Makes the cursor current and returns the one it replaces.
HCURSOR SetCursor(HCURSOR cursor);
// Returns the new display count.
int ShowCursor(BOOL show);

struct CursorCalls {
  HCURSOR (*load)(HINSTANCE instance, LPCSTR name);
  HCURSOR (*set)(HCURSOR cursor);
  int (*show)(BOOL show);
};
// The window layer's implementation; null restores the headless one.
void SetCursorCalls(const CursorCalls* calls);
