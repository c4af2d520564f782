// Input from Qt as messages: the client area's mouse moves, left and right
// button presses, releases and double clicks, and wheel turns are sent to the
// procedure at once (so they also arrive while a dialog runs its own loop);
// key presses on the frame are posted for the
// message loop and its accelerators. A window that a dialog disabled still
// gets the mouse over its client area, so the picture under the pointer can
// be read and picked meanwhile; it gets no keys.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

#include "platform/input.h"
#include "platform/pointer.h"
#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"

namespace layer {
namespace {

// The device pixel under a logical point (Qt's points are fractional).
QPoint DevicePoint(QPointF logical, double scale) {
  return QPoint(static_cast<int>(std::floor(logical.x() * scale)),
                static_cast<int>(std::floor(logical.y() * scale)));
}

WPARAM KeyFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  WPARAM flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  if (modifiers & Qt::AltModifier) flags |= MK_ALT;
  return flags;
}

// Qt's press, release and double click of the left and right buttons; 0 for
// the others. Qt sends a double click between a release and the next release,
// where the old platform sent WM_LBUTTONDBLCLK.
UINT ButtonMessage(QEvent::Type type, Qt::MouseButton button) {
  const bool left = button == Qt::LeftButton;
  if (!left && button != Qt::RightButton) return 0;
  switch (type) {
    case QEvent::MouseButtonPress: return left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    case QEvent::MouseButtonRelease: return left ? WM_LBUTTONUP : WM_RBUTTONUP;
    case QEvent::MouseButtonDblClick: return left ? WM_LBUTTONDBLCLK : 0;
    default: return 0;
  }
}

class InputWatcher : public QObject {
 public:
  InputWatcher(FrameWidget* frame) : QObject(frame), frame_(frame) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    const HWND window = HandleOf(frame_);
    if (!window) return false;
    if (object == frame_->client) return OnClientEvent(window, event);
    if (event->type() == QEvent::KeyPress) return OnKey(window, static_cast<QKeyEvent*>(event));
    return false;
  }

 private:
  bool OnClientEvent(HWND window, QEvent* event) {
    switch (event->type()) {
      case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = DevicePoint(mouse->position(), DeviceScale(frame_->client));
        Deliver(window, WM_MOUSEMOVE, KeyFlags(mouse->modifiers(), mouse->buttons()),
                MakePointParam(at.x(), at.y()));
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const UINT message = ButtonMessage(event->type(), mouse->button());
        if (!message) return false;
        const QPoint at = DevicePoint(mouse->position(), DeviceScale(frame_->client));
        Deliver(window, message, KeyFlags(mouse->modifiers(), mouse->buttons()),
                MakePointParam(at.x(), at.y()));
        return true;
      }
      case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint at = DevicePoint(wheel->position(), DeviceScale(frame_->client));
        // A horizontal turn (or Shift with some mice) comes as x.
        int delta = wheel->angleDelta().y();
        if (delta == 0) delta = wheel->angleDelta().x();
        if (delta == 0) return true;
        Deliver(window, WM_MOUSEWHEEL, KeyFlags(wheel->modifiers(), wheel->buttons()),
                MakeWheelParam(at.x(), at.y(), delta));
        return true;
      }
      default:
        return false;
    }
  }

  bool OnKey(HWND window, const QKeyEvent* key) {
    if (TopLevelDisabled(window)) return false;
    const int virtualKey = VirtualKeyOf(key->key());
    if (!virtualKey) return false;
    LPARAM state = 0;
    if (key->modifiers() & Qt::ShiftModifier) state |= kKeyShift;
    if (key->modifiers() & Qt::ControlModifier) state |= kKeyControl;
    if (key->modifiers() & Qt::AltModifier) state |= kKeyAlt;
    Post(MSG{window, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), state});
    return false;  // Qt's own handling (menu mnemonics) goes on
  }

  FrameWidget* frame_;
};

}  // namespace

int VirtualKeyOf(int qtKey) {
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
    return qtKey;  // the same ASCII codes
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return VK_F1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Equal: return VK_OEM_PLUS;  // the plus key, unshifted
    case Qt::Key_Minus: return VK_OEM_MINUS;
    default: return 0;
  }
}

void WatchInput(FrameWidget& frame) {
  auto* watcher = new InputWatcher(&frame);
  frame.installEventFilter(watcher);
  frame.client->installEventFilter(watcher);
  frame.client->setMouseTracking(true);
}

}  // namespace layer
