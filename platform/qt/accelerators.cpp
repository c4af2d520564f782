// Accelerator tables and their translation in the message loop: a matching
// key press becomes the command of its menu item, which gets its popup's
// WM_INITMENUPOPUP first so that a grayed item stays unreachable.
#include <QAction>

#include <vector>

#include "platform/handle_pool.h"
#include "platform/input.h"
#include "platform/qt/layer.h"

namespace layer {
namespace {

struct AcceleratorTable {
  std::vector<ACCEL> entries;
};
// Up to 63 tables at once.
HandlePool<HACCEL, AcceleratorTable, 6> gTables;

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
  return gTables.Add(AcceleratorTable{std::vector<ACCEL>(entries, entries + count)});
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  return gTables.Remove(table) ? TRUE : FALSE;
}

int TranslateAccelerator(HWND window, HACCEL table, const MSG* message) {
  const AcceleratorTable* found = gTables.Find(table);
  if (!message || message->message != WM_KEYDOWN || !found || !FindWindow(window) ||
      TopLevelDisabled(window)) {
    return 0;
  }
  for (const ACCEL& entry : found->entries) {
    if (!Matches(entry, *message)) continue;
    // The popup told first may destroy the table: keep the command.
    const WORD command = entry.cmd;
    if (CommandReachable(window, command)) Deliver(window, WM_COMMAND, command, 0);
    return 1;
  }
  return 0;
}
