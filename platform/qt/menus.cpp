// Menus built from the module's menu resource: popups send WM_INITMENUPOPUP
// before they open, plain items post WM_COMMAND, '&' marks the mnemonic.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/handle_pool.h"
#include "platform/menus.h"
#include "platform/qt/layer.h"
#include "platform/resources.h"

namespace layer {
namespace {

// Up to 255 menus at once (a bar and its popups are one each).
HandlePool<HMENU, MenuRecord, 8> gMenus;

// Gives the handle of a new record, or a zero handle when the table has no room; both callers
// check for that.
HMENU NewMenu(const MenuRecord& record) { return gMenus.Add(record); }

// The command is posted, not delivered, so it runs from the program's message loop after Qt has
// finished with the menu. The action is also the connection's context, so the connection ends with
// it, and the window is looked up again at the click because it may be gone by then.
void AddCommand(HWND window, HMENU menu, QAction* action, UINT id) {
  QObject::connect(action, &QAction::triggered, action, [window, id] {
    if (FindWindow(window)) Post(MSG{window, WM_COMMAND, static_cast<WPARAM>(id), 0});
  });
  FindMenu(menu)->items.push_back(MenuItem{id, action, 0});
}

// Reads the items of one menu level from index on, up to and including the
// item marked as its end.
void ReadItems(HWND window, HMENU menu, const MenuTemplate& source, std::size_t& index) {
  // index is shared by all levels of the recursion, so a popup's items are used up before its
  // parent goes on. With File (popup), Open, Exit (end), Help (end), the bar reads item 0, the
  // inner call reads 1 and 2 and returns with index at 3, and the bar then reads Help.
  while (index < source.count) {
    const MenuItemTemplate& item = source.items[index++];
    const QString text = FromText(item.text);
    // Looked up by handle on each pass, so no pointer to a record is held across NewMenu or the
    // recursive call, which both add to the table.
    QMenuBar* bar = FindMenu(menu)->bar;
    QMenu* parentMenu = FindMenu(menu)->popupMenu;
    // A separator gets no MenuItem, so positions do not count it: in New, separator, Exit, the
    // position of Exit is 1.
    if (item.flags & MF_SEPARATOR) {
      if (parentMenu) parentMenu->addSeparator();
    } else if (item.flags & MF_POPUP) {
      QMenu* popup = bar ? bar->addMenu(text) : parentMenu->addMenu(text);
      // Taken before the push below, so it is the index the popup's own entry is about to get in
      // its parent.
      const int position = static_cast<int>(FindMenu(menu)->items.size());
      MenuRecord record;
      record.window = window;
      record.popupMenu = popup;
      record.position = position;
      const HMENU popupHandle = NewMenu(record);
      if (!popupHandle) return;  // the table is full: the menu stops here
      FindMenu(menu)->items.push_back(MenuItem{0, popup->menuAction(), popupHandle});
      // Delivered at once, not posted: the procedure can gray or check the popup's items before
      // they are seen.
      QObject::connect(popup, &QMenu::aboutToShow, popup, [window, popupHandle, position] {
        Deliver(window, WM_INITMENUPOPUP, popupHandle.value, position);
      });
      ReadItems(window, popupHandle, source, index);
    } else {
      QAction* action = bar ? bar->addAction(text) : parentMenu->addAction(text);
      AddCommand(window, menu, action, item.id);
    }
    // Tested after the recursion, because a popup can itself be the last item of its level; its
    // children have their own end mark.
    if (item.flags & kMenuEnd) return;
  }
}

// By position only this menu's own items count; by command id the popups below it are searched
// too. The result points into a record's item list, so use it before items are added or the menu
// is released.
MenuItem* ItemAt(HMENU menu, UINT item, UINT flags) {
  MenuRecord* record = FindMenu(menu);
  if (!record) return nullptr;
  if (flags & MF_BYPOSITION) {
    return item < record->items.size() ? &record->items[item] : nullptr;
  }
  HMENU owner = 0;
  std::size_t index = 0;
  return FindMenuItem(menu, item, &owner, &index) ? &FindMenu(owner)->items[index] : nullptr;
}

}  // namespace

MenuRecord* FindMenu(HMENU menu) { return gMenus.Find(menu); }

// Returns 0 when the resource is not found or has no items, or when the table is full. The bar
// itself belongs to the caller; the record only points to it.
HMENU BuildMenuBar(HWND window, QMenuBar* bar, LPCSTR name) {
  const MenuTemplate* source = FindMenuResource(name);
  if (!source || source->count == 0) return 0;
  MenuRecord record;
  record.window = window;
  record.bar = bar;
  const HMENU menu = NewMenu(record);
  if (!menu) return 0;
  std::size_t index = 0;
  ReadItems(window, menu, *source, index);
  return menu;
}

void ReleaseMenusOf(HWND window) {
  // Handles are collected first and removed afterwards, so the table does not change while ForEach
  // walks it. Popups carry the same window as their bar and go with it.
  std::vector<HMENU> owned;
  gMenus.ForEach([&](HMENU menu, const MenuRecord& record) {
    if (record.window == window) owned.push_back(menu);
  });
  for (const HMENU menu : owned) gMenus.Remove(menu);
}

// Searches this level before going down into its popups, so with a duplicate id the outer item
// wins, and among popups the earlier one. owner and index are written only when the result is
// true.
bool FindMenuItem(HMENU menu, UINT id, HMENU* owner, std::size_t* index) {
  const MenuRecord* record = FindMenu(menu);
  if (!record) return false;
  for (std::size_t i = 0; i < record->items.size(); ++i) {
    const MenuItem& item = record->items[i];
    // Popup entries are stored with id 0, so without the first test a search for command 0 would
    // find one of them.
    if (item.popup == 0 && item.id == id) {
      *owner = menu;
      *index = i;
      return true;
    }
  }
  for (const MenuItem& item : record->items) {
    if (item.popup && FindMenuItem(item.popup, id, owner, index)) return true;
  }
  return false;
}

}  // namespace layer

using namespace layer;

HMENU GetMenu(HWND window) {
  const WindowRecord* record = FindWindow(window);
  return record ? record->menu : 0;
}

HMENU GetSubMenu(HMENU menu, int position) {
  const MenuRecord* record = FindMenu(menu);
  if (!record || position < 0 || static_cast<std::size_t>(position) >= record->items.size()) {
    return 0;
  }
  // A plain command has no popup, so this gives 0 for it as well.
  return record->items[static_cast<std::size_t>(position)].popup;
}

// Returns the state from before the change, or -1 as an unsigned value when there is no such item.
// With neither MF_GRAYED nor MF_DISABLED in flags, the item is enabled.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* found = ItemAt(menu, item, flags);
  if (!found || !found->action) return static_cast<UINT>(-1);
  const UINT previous = found->action->isEnabled() ? MF_ENABLED : MF_GRAYED;
  found->action->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
  return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  const MenuItem* found = ItemAt(menu, item, flags);
  if (!found || !found->action) return static_cast<UINT>(-1);
  UINT state = found->action->isEnabled() ? MF_ENABLED : MF_GRAYED;
  if (found->popup) state |= MF_POPUP;
  if (found->action->isChecked()) state |= MF_CHECKED;
  return state;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* found = ItemAt(menu, item, flags);
  // Entries that open a popup are refused, so a check mark only ever goes on a command.
  if (!found || !found->action || found->popup) return static_cast<DWORD>(-1);
  const DWORD previous = found->action->isChecked() ? MF_CHECKED : MF_UNCHECKED;
  // Qt shows a check only on a checkable action, so this comes before setChecked. The action stays
  // checkable when the mark is taken off.
  found->action->setCheckable(true);
  found->action->setChecked((flags & MF_CHECKED) != 0);
  return previous;
}
