// Message boxes. Until a window system is up (and in the command-line tools)
// a box is a caption and a text on standard error; the window layer installs
// its own implementation when it starts.
#pragma once

#include "platform/types.h"

// Shows the box and returns when it is closed; returns IDOK.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

using MessageBoxHandler = int (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
// Installs a handler and returns the one it replaces; null restores standard error.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
