// Test calls of platform/inspect_input.h: events sent to the widgets behind
// our handles, so they pass the same filters as a user's input.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "platform/input.h"
#include "platform/qt/inspect/inspect_input.h"
#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"
#include "platform/scroll_bars.h"

using namespace layer;

namespace {

// Null for dialogs and controls: the cast is unchecked, so the kind test is what keeps a widget of
// another class from being treated as a frame.
FrameWidget* FrameOf(HWND window) {
  WindowRecord* record = FindWindow(window);
  if (!record || record->kind != WindowKind::TopLevel || !record->widget) return nullptr;
  return static_cast<FrameWidget*>(record->widget.data());
}

Qt::KeyboardModifiers ModifiersOf(WPARAM flags) {
  Qt::KeyboardModifiers modifiers;
  if (flags & MK_SHIFT) modifiers |= Qt::ShiftModifier;
  if (flags & MK_CONTROL) modifiers |= Qt::ControlModifier;
  return modifiers;
}

// Presses and releases use the left button; a move holds none, so it reads as hovering and not as
// part of a drag. At scale 2, device pixel 3 becomes logical 1.75, which times 2 is 3.5 and still
// truncates to 3.
void SendMouse(HWND window, QEvent::Type type, int x, int y, WPARAM modifiers) {
  FrameWidget* frame = FrameOf(window);
  if (!frame) return;
  const double scale = DeviceScale(frame->client);
  const QPointF at((x + 0.5) / scale, (y + 0.5) / scale);  // the middle of device pixel (x, y)
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, frame->client->mapToGlobal(at), button,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                    ModifiersOf(modifiers));
  QApplication::sendEvent(frame->client, &event);
}

// Qt's codes for capital letters and digits equal their ASCII values, so those pass unchanged;
// function keys are shifted as a run, VK_F1 + 2 giving Qt::Key_F3. 0 marks a key with no mapping.
int QtKeyOf(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
  if (vk >= VK_F1 && vk < VK_F1 + 12) return Qt::Key_F1 + (vk - VK_F1);
  switch (vk) {
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_OEM_PLUS: return Qt::Key_Plus;
    case VK_OEM_MINUS: return Qt::Key_Minus;
    default: return 0;
  }
}

// With SB_CTL, window is the control itself, and one that is not a scroll bar gives null. SB_HORZ
// and SB_VERT index the frame's own bars, so other values are turned away before they reach the
// array.
QScrollBar* ScrollBarOf(HWND window, int bar) {
  if (bar == SB_CTL) {
    WindowRecord* record = FindWindow(window);
    return record ? qobject_cast<QScrollBar*>(record->widget.data()) : nullptr;
  }
  FrameWidget* frame = FrameOf(window);
  return frame && (bar == SB_HORZ || bar == SB_VERT) ? frame->scrollBars[bar] : nullptr;
}

}  // namespace

void MoveMouse(HWND window, int x, int y, WPARAM modifiers) {
  SendMouse(window, QEvent::MouseMove, x, y, modifiers);
}

void ClickClient(HWND window, int x, int y, WPARAM modifiers) {
  SendMouse(window, QEvent::MouseButtonPress, x, y, modifiers);
  SendMouse(window, QEvent::MouseButtonRelease, x, y, modifiers);
}

void TurnWheelAt(HWND window, int x, int y, int delta, WPARAM modifiers) {
  FrameWidget* frame = FrameOf(window);
  if (!frame) return;
  const double scale = DeviceScale(frame->client);
  const QPointF at((x + 0.5) / scale, (y + 0.5) / scale);  // the middle of device pixel (x, y)
  // The turn goes in as a vertical angle delta, with the pixel delta left empty. Qt counts eighths
  // of a degree, so a notch of 120 is 15 degrees.
  QWheelEvent event(at, frame->client->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    ModifiersOf(modifiers), Qt::NoScrollPhase, false);
  QApplication::sendEvent(frame->client, &event);
}

void PressKeyWith(HWND window, int vk, WPARAM modifiers) {
  WindowRecord* record = FindWindow(window);
  const int key = QtKeyOf(vk);
  if (!record || !record->widget || !key) return;
  QWidget* widget = record->widget;
  // Keys go to the child that holds the focus within this window, or to the window's own widget
  // when no child has it.
  QWidget* target = widget->focusWidget() ? widget->focusWidget() : widget;
  QTest::keyClick(target, static_cast<Qt::Key>(key), ModifiersOf(modifiers));
}

void ScrollWith(HWND window, int bar, WPARAM code) {
  QScrollBar* scrollBar = ScrollBarOf(window, bar);
  // A user cannot click a hidden bar, so the request does nothing.
  if (!scrollBar || scrollBar->isHidden()) return;
  QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
  switch (code) {
    case SB_LINEUP: action = QAbstractSlider::SliderSingleStepSub; break;
    case SB_LINEDOWN: action = QAbstractSlider::SliderSingleStepAdd; break;
    case SB_PAGEUP: action = QAbstractSlider::SliderPageStepSub; break;
    case SB_PAGEDOWN: action = QAbstractSlider::SliderPageStepAdd; break;
    case SB_TOP: action = QAbstractSlider::SliderToMinimum; break;
    case SB_BOTTOM: action = QAbstractSlider::SliderToMaximum; break;
    default: return;
  }
  // triggerAction uses the bar's own step sizes, keeps the value in range and emits
  // actionTriggered, which a plain setValue would not.
  scrollBar->triggerAction(action);
}

bool IsScrollBarShown(HWND window, int bar) {
  const QScrollBar* scrollBar = ScrollBarOf(window, bar);
  // isHidden tells whether the bar itself was hidden; isVisible would also be false while its
  // window is not on screen.
  return scrollBar && !scrollBar->isHidden();
}

std::string StatusLineText(HWND window) { return StatusTextOf(window).toStdString(); }

std::string ToolTipOf(HWND window) {
  const WindowRecord* record = FindWindow(window);
  return record && record->widget ? record->widget->toolTip().toStdString() : std::string();
}

bool IsControlShown(HWND dialog, int id) {
  const WindowRecord* record = FindWindow(ControlOf(dialog, id));
  return record && record->widget && !record->widget->isHidden();
}

int FocusedControl(HWND dialog) {
  const WindowRecord* record = FindWindow(dialog);
  if (!record || !record->widget) return 0;
  // focusWidget is the dialog's own remembered focus child, so this answers even while another
  // window is active. A focused widget without a record gives 0.
  const WindowRecord* focused = FindWindow(HandleOf(record->widget->focusWidget()));
  return focused ? focused->id : 0;
}
