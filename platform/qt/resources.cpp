// Finds the module's resources by name without regard to case.
#include "platform/resources.h"

#include <strings.h>

namespace {

template <typename Resource>
const Resource* FindByName(const Resource* resources, std::size_t count, LPCSTR name) {
  // An integer resource carries a number in place of a pointer, so it must be turned away before
  // strcasecmp would read memory at it. An empty table or a null name also finds nothing.
  if (!resources || !name || IS_INTRESOURCE(name)) return nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    // The first match wins when two names differ only in case.
    if (resources[i].name && strcasecmp(resources[i].name, name) == 0) return &resources[i];
  }
  return nullptr;
}

}  // namespace

const MenuTemplate* FindMenuResource(LPCSTR name) {
  return FindByName(moduleResources.menus, moduleResources.menuCount, name);
}
const DialogTemplate* FindDialogResource(LPCSTR name) {
  return FindByName(moduleResources.dialogs, moduleResources.dialogCount, name);
}
const IconTemplate* FindIconResource(LPCSTR name) {
  return FindByName(moduleResources.icons, moduleResources.iconCount, name);
}
