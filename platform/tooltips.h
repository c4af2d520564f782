// The text a control shows while the pointer rests on it (an empty text
// shows none).
#pragma once

#include "platform/types.h"

BOOL SetControlToolTip(HWND control, LPCSTR text);
