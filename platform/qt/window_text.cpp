// Texts of windows and controls: captions, button and label texts, and the
// conversion between the callers' 8-bit text and Qt's.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>

#include <algorithm>
#include <cstring>

#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"

namespace layer {

// Null and integer resource names become an empty text, so SetWindowText with null clears what was
// shown.
QString FromText(LPCSTR text) {
  if (!text || IS_INTRESOURCE(text)) return QString();
  return QString::fromLocal8Bit(text);
}

int CopyOut(const QString& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const QByteArray bytes = text.toLocal8Bit();
  // The size includes the terminator: ten bytes of text into a buffer of 8 copies 7, then writes
  // the zero at index 7 and returns 7.
  const int length = std::min<int>(bytes.size(), size - 1);
  std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(length));
  buffer[length] = '\0';
  return length;
}

}  // namespace layer

using namespace layer;

BOOL SetWindowText(HWND window, LPCSTR text) {
  WindowRecord* record = FindWindow(window);
  if (!record || !record->widget) return FALSE;
  const QString value = FromText(text);
  QWidget* widget = record->widget;
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(value);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(value);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(value);
  } else if (record->hasCanvas) {
    // CanvasWidget declares no Q_OBJECT, so qobject_cast cannot pick it out; the cast relies on
    // hasCanvas being set for that type alone.
    static_cast<CanvasWidget*>(widget)->text = value;
    // The text is a plain field here, so the repaint must be asked for.
    widget->update();
  } else {
    widget->setWindowTitle(value);
  }
  return TRUE;
}

namespace layer {
// The branches mirror those of SetWindowText; a new kind of control needs one in both, or its text
// is read from the window title.
QString TextOf(HWND window) {
  const WindowRecord* record = FindWindow(window);
  if (!record || !record->widget) return QString();
  QWidget* widget = record->widget;
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (record->hasCanvas) return static_cast<CanvasWidget*>(widget)->text;
  return widget->windowTitle();
}
}  // namespace layer

int GetWindowText(HWND window, LPSTR buffer, int size) {
  if (!FindWindow(window)) {
    // Leaves an empty string in a usable buffer, so the caller never reads old contents after an
    // unknown handle.
    CopyOut(QString(), buffer, size);
    return 0;
  }
  return CopyOut(TextOf(window), buffer, size);
}
