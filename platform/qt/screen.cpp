// The screen's work area, from the screen the program's windows open on.
#include <QGuiApplication>
#include <QScreen>

#include "platform/screen.h"

BOOL SystemParametersInfo(UINT action, UINT, void* value, UINT) {
  if (action != SPI_GETWORKAREA || !value) return FALSE;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return FALSE;
  const QRect area = screen->availableGeometry();
  *static_cast<RECT*>(value) =
      RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
  return TRUE;
}
