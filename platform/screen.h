// What the screen offers a window.
#pragma once

#include "platform/types.h"

constexpr UINT SPI_GETWORKAREA = 0x0030;

// SPI_GETWORKAREA: the screen's area not taken by panels, in a RECT.
BOOL SystemParametersInfo(UINT action, UINT param, void* value, UINT winIni);
