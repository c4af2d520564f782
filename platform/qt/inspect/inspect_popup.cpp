/*
 * Drives the menu that Qt reports as the active popup, treating other kinds of popup as none. A
 * command is looked up in the window's own menu and then matched to the popup by its QAction, so
 * both must share that action.
 */
#include "platform/qt/inspect/inspect_popup.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

#include "platform/menus.h"
#include "platform/qt/inspect/inspect.h"
#include "platform/qt/layer.h"

namespace {

QMenu* ShownPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

}  // namespace

bool PopupMenuShown() { return ShownPopup() != nullptr; }

bool ChooseInShownPopup(HWND window, UINT id) {
  QPointer<QMenu> shown = ShownPopup();
  HMENU owner = 0;
  std::size_t index = 0;
  if (!shown || !layer::FindMenuItem(GetMenu(window), id, &owner, &index)) return false;
  QPointer<QAction> action = layer::FindMenu(owner)->items[index].action;
  if (!action || !shown->actions().contains(action.data())) return false;
  // Closed first, so the command runs with this popup already gone.
  shown->hide();
  if (action->isEnabled()) action->trigger();
  DispatchPending();
  return true;
}

void DismissShownPopup() {
  if (QMenu* shown = ShownPopup()) shown->hide();
}
