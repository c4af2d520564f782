// Mouse capture as a Qt mouse grab on the client area, and a popup of a
// window's menu shown where the pointer is.
#include <QMenu>
#include <QPointer>

#include "platform/pointer.h"
#include "platform/qt/layer.h"

namespace {

// May still name a window that has since gone; read it through GetCapture, which then answers 0.
HWND gCapture = 0;

// Windows without a separate client area use their whole widget. Null when the window is unknown.
QWidget* ClientOf(HWND window) {
  layer::WindowRecord* record = layer::FindWindow(window);
  if (!record) return nullptr;
  return record->client ? record->client.data() : record->widget.data();
}

}  // namespace

HWND SetCapture(HWND window) {
  const HWND previous = GetCapture();
  QWidget* client = ClientOf(window);
  if (!client) return previous;
  // The old holder lets go of the mouse and hears of its loss before the new one is recorded, so
  // during that message GetCapture still gives the old window.
  if (previous && previous != window) {
    if (QWidget* old = ClientOf(previous)) old->releaseMouse();
    layer::Deliver(previous, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(window.value));
  }
  gCapture = window;
  client->grabMouse();
  return previous;
}

BOOL ReleaseCapture() {
  const HWND held = GetCapture();
  // Cleared before the message goes out: a procedure that calls ReleaseCapture again in answer to
  // it finds nothing held, and the calls do not go round in circles.
  gCapture = 0;
  if (!held) return TRUE;
  if (QWidget* client = ClientOf(held)) client->releaseMouse();
  layer::Deliver(held, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return layer::FindWindow(gCapture) ? gCapture : HWND{}; }

BOOL ClientToScreen(HWND window, POINT* point) {
  QWidget* client = ClientOf(window);
  if (!client || !point) return FALSE;
  const QPoint global = client->mapToGlobal(QPoint(point->x, point->y));
  point->x = global.x();
  point->y = global.y();
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT, int x, int y, int, HWND, const RECT*) {
  layer::MenuRecord* record = layer::FindMenu(menu);
  if (!record || !record->popupMenu) return FALSE;
  // Returns without waiting for a choice; the chosen item arrives later as a posted WM_COMMAND. A
  // menu bar has no popupMenu and was turned away above.
  record->popupMenu->popup(QPoint(x, y));
  return TRUE;
}
