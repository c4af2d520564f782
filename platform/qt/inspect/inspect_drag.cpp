/*
 * Plays mouse gestures into a window's client area by sending Qt events straight to the client
 * widget, so the handlers have run before a call returns. Points come in as device pixels and are
 * converted in one place, which presses, moves and releases all pass through. No button state is
 * kept between calls: a caller that presses must send its own release.
 */
#include "platform/qt/inspect/inspect_drag.h"

#include <QApplication>
#include <QMouseEvent>

#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"

namespace {

QWidget* ClientOf(HWND window) {
  layer::WindowRecord* record = layer::FindWindow(window);
  if (!record || record->kind != layer::WindowKind::TopLevel) return nullptr;
  return record->client ? record->client.data() : nullptr;
}

// held is the button state after the event, as Qt reports it: a press includes its button, a
// release leaves it out.
void Send(HWND window, QEvent::Type type, int x, int y, Qt::MouseButton button,
          Qt::MouseButtons held) {
  QWidget* client = ClientOf(window);
  if (!client) return;
  // The middle of device pixel (x, y), in Qt's logical points.
  const double scale = layer::DeviceScale(client);
  const QPointF at((x + 0.5) / scale, (y + 0.5) / scale);
  QMouseEvent event(type, at, client->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(client, &event);
}

}  // namespace

void PressClient(HWND window, int x, int y) {
  Send(window, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
}

void MoveHeldMouse(HWND window, int x, int y) {
  Send(window, QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton);
}

void ReleaseClient(HWND window, int x, int y) {
  Send(window, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
}

void DragClient(HWND window, int fromX, int fromY, int toX, int toY, int steps) {
  PressClient(window, fromX, fromY);
  steps = steps < 1 ? 1 : steps;
  for (int s = 1; s <= steps; ++s) {
    // Multiplying before dividing keeps the fraction: 0 to 10 in 4 steps gives 2, 5, 7, 10, so the
    // last move lands exactly on the end.
    MoveHeldMouse(window, fromX + (toX - fromX) * s / steps, fromY + (toY - fromY) * s / steps);
  }
  ReleaseClient(window, toX, toY);
}

void DoubleClickClient(HWND window, int x, int y) {
  PressClient(window, x, y);
  ReleaseClient(window, x, y);
  Send(window, QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton);
  ReleaseClient(window, x, y);
}

void RightClickClient(HWND window, int x, int y) {
  Send(window, QEvent::MouseButtonPress, x, y, Qt::RightButton, Qt::RightButton);
  Send(window, QEvent::MouseButtonRelease, x, y, Qt::RightButton, Qt::NoButton);
}
