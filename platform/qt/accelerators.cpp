// Accelerator tables and their translation in the message loop: a matching
// key press becomes the command of its menu item, which gets its popup's
// WM_INITMENUPOPUP first so that a grayed item stays unreachable.
#include <QAction>

#include <vector>

#include "platform/input.h"
#include "platform/qt/layer.h"

namespace layer {
namespace {

struct AcceleratorTable {
  bool used = false;
  std::vector<ACCEL> entries;
};
std::vector<AcceleratorTable> gTables(1);  // handle 0 is no table

bool Matches(const ACCEL& entry, const MSG& message) {
  if (!(entry.fVirt & FVIRTKEY) || entry.key != message.wParam) return false;
  const bool shift = (message.lParam & kKeyShift) != 0;
  const bool control = (message.lParam & kKeyControl) != 0;
  const bool alt = (message.lParam & kKeyAlt) != 0;
  return shift == ((entry.fVirt & FSHIFT) != 0) && control == ((entry.fVirt & FCONTROL) != 0) &&
         alt == ((entry.fVirt & FALT) != 0);
}

// False when the command's menu item is grayed once its popup was told.
bool CommandReachable(HWND window, UINT command) {
  const WindowRecord* record = FindWindow(window);
  if (!record || !record->menu) return true;
  HMENU owner = 0;
  std::size_t index = 0;
  if (!FindMenuItem(record->menu, command, &owner, &index)) return true;
  if (owner != record->menu) {
    const MenuRecord* popup = FindMenu(owner);
    if (popup) Deliver(window, WM_INITMENUPOPUP, owner.value, popup->position);
  }
  const MenuRecord* menu = FindMenu(owner);
  if (!menu || index >= menu->items.size() || !menu->items[index].action) return true;
  return menu->items[index].action->isEnabled();
}

}  // namespace
}  // namespace layer

using namespace layer;

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return 0;
  std::size_t slot = 1;
  while (slot < gTables.size() && gTables[slot].used) ++slot;
  if (slot > 0xFFFF) return 0;
  if (slot == gTables.size()) gTables.emplace_back();
  gTables[slot] = AcceleratorTable{true, std::vector<ACCEL>(entries, entries + count)};
  return static_cast<HACCEL>(slot);
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  if (table == 0 || table >= gTables.size() || !gTables[table].used) return FALSE;
  gTables[table] = AcceleratorTable{};
  return TRUE;
}

int TranslateAccelerator(HWND window, HACCEL table, const MSG* message) {
  if (!message || message->message != WM_KEYDOWN || table == 0 || table >= gTables.size() ||
      !gTables[table].used || !FindWindow(window) || TopLevelDisabled(window)) {
    return 0;
  }
  for (const ACCEL& entry : gTables[table].entries) {
    if (!Matches(entry, *message)) continue;
    if (CommandReachable(window, entry.cmd)) {
      Deliver(window, WM_COMMAND, static_cast<WPARAM>(entry.cmd), 0);
    }
    return 1;
  }
  return 0;
}
