// Icons from the module's icon resources, as Qt icons.
#pragma once

#include <QIcon>

#include "platform/types.h"

namespace layer {
// The icon behind a handle from LoadIcon; a null icon for 0 or a stale handle.
QIcon IconOf(HICON icon);
}  // namespace layer
