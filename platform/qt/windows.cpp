// Top-level windows: creation with WM_CREATE sent inside, the frame that
// emulates the old frame metrics, WM_PAINT from Qt's paint, WM_CLOSE from the
// window manager, and the window calls that work on any of our windows.
#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

#include "platform/qt/icons.h"
#include "platform/qt/layer.h"
#include "platform/qt/start.h"
#include "platform/qt/widgets.h"

namespace layer {

int FrameHeight(const WindowRecord& record) {
  return record.menu ? kFrameHeightWithMenu : kFrameHeightNoMenu;
}

ClientWidget::ClientWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientWidget::paintEvent(QPaintEvent* event) {
  const HWND window = HandleOf(parentWidget());
  WindowRecord* record = FindWindow(window);
  QPainter painter(this);
  if (!record) return;
  bool isNull = false;
  const QColor background = BrushColor(record->background, &isNull);
  if (!isNull) painter.fillRect(event->rect(), background);
  // The procedure draws in device pixels (see DeviceScale).
  const double scale = DeviceScale(this);
  painter.scale(1 / scale, 1 / scale);
  PushPaint(PaintContext{window, &painter, ToDevice(event->rect(), scale)});
  Deliver(window, WM_PAINT, 0, 0);
  PopPaint();
  // Read before the first window is up, the wait cursor would hold up its
  // first paint; read once what that paint posted is handled, it is ready
  // before a command can want it.
  static bool cursorDue = true;
  if (cursorDue) {
    cursorDue = false;
    WhenIdle(PrepareWaitCursor);
  }
}

void ClientWidget::resizeEvent(QResizeEvent* event) {
  const HWND window = HandleOf(parentWidget());
  if (!window || event->size() == event->oldSize()) return;
  const QSize device = ToDevice(event->size(), DeviceScale(this));
  const LPARAM size = (std::min(device.height(), 0xFFFF) << 16) | std::min(device.width(), 0xFFFF);
  Deliver(window, WM_SIZE, 0, size);
}

FrameWidget::FrameWidget() : QWidget(nullptr) { client = new ClientWidget(this); }

int FrameWidget::BarHeight(int width) const {
  if (!bar) return 0;
  const int height = bar->heightForWidth(std::max(width, 1));
  return height > 0 ? height : bar->sizeHint().height();
}

void FrameWidget::resizeEvent(QResizeEvent*) { LayOutFrame(*this); }

void FrameWidget::closeEvent(QCloseEvent* event) {
  // The procedure decides: DefWindowProc destroys the window on WM_CLOSE. A
  // window that a dialog disabled cannot be closed meanwhile.
  event->ignore();
  const HWND window = HandleOf(this);
  if (window && !TopLevelDisabled(window)) Deliver(window, WM_CLOSE, 0, 0);
}

namespace {

FrameWidget* FrameOf(const WindowRecord* record) {
  if (!record || record->kind != WindowKind::TopLevel) return nullptr;
  return static_cast<FrameWidget*>(record->widget.data());
}

// Sizes the frame so that its client area is width x height.
void SetClientSize(FrameWidget* frame, int width, int height) {
  const QSize size = ToLogical(QSize(std::max(width, 0), std::max(height, 0)), DeviceScale(frame));
  frame->resize(size.width(), size.height() + frame->BarHeight(size.width()));
}

}  // namespace
}  // namespace layer

using namespace layer;

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU, HINSTANCE instance, void* param) {
  const ClassRecord* windowClass = FindClass(className);
  if (!windowClass) return 0;

  auto* frame = new FrameWidget();
  frame->setWindowTitle(FromText(windowName));
  WatchInput(*frame);
  WindowRecord record;
  record.kind = WindowKind::TopLevel;
  record.widget = frame;
  record.client = frame->client;
  record.procedure = windowClass->fields.lpfnWndProc;
  record.parent = parent;
  record.className = windowClass->name;
  record.style = style;
  record.background = windowClass->fields.hbrBackground;
  const HWND window = AddWindow(record);
  if (!window) {
    delete frame;
    return 0;
  }
  if (!windowClass->menuName.empty()) {
    frame->bar = new QMenuBar(frame);
    frame->bar->setNativeMenuBar(false);
    const HMENU menu = BuildMenuBar(window, frame->bar, windowClass->menuName.c_str());
    if (menu) {
      FindWindow(window)->menu = menu;
    } else {
      delete frame->bar;
      frame->bar = nullptr;
    }
  }
  const QIcon icon = IconOf(windowClass->fields.hIcon);
  if (!icon.isNull()) {
    // Handing the icon to the X server takes a few milliseconds (a property
    // of every size); given once the event loop runs, that is while the
    // window manager maps the window, not before the first paint.
    QTimer::singleShot(0, frame, [frame, icon] {
      frame->setWindowIcon(icon);
      // The program's other windows (help, message boxes) show it too.
      if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(icon);
    });
  }

  const bool defaultSize = width == CW_USEDEFAULT || height == CW_USEDEFAULT;
  const int outerWidth = defaultSize ? kDefaultWindowWidth : width;
  const int outerHeight = defaultSize ? kDefaultWindowHeight : height;
  SetClientSize(frame, outerWidth - kFrameWidth, outerHeight - FrameHeight(*FindWindow(window)));
  if (x != CW_USEDEFAULT && y != CW_USEDEFAULT) frame->move(x, y);

  CREATESTRUCT creation{};
  creation.lpCreateParams = param;
  creation.hInstance = instance;
  creation.hMenu = FindWindow(window)->menu;
  creation.hwndParent = parent;
  creation.cy = outerHeight;
  creation.cx = outerWidth;
  creation.y = y;
  creation.x = x;
  creation.style = style;
  creation.lpszName = windowName;
  creation.lpszClass = className;
  if (Deliver(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&creation)) == -1) {
    DestroyWindow(window);
    return 0;
  }
  if (IsWindow(window) && (style & WS_VISIBLE)) ShowWindow(window, SW_SHOW);
  return IsWindow(window) ? window : 0;
}

BOOL DestroyWindow(HWND window) {
  WindowRecord* record = FindWindow(window);
  if (!record) return FALSE;
  Deliver(window, WM_DESTROY, 0, 0);
  for (HWND child : ChildrenOf(window)) {
    if (FindWindow(child) && FindWindow(child)->kind == WindowKind::Control) RemoveWindow(child);
  }
  record = FindWindow(window);
  if (!record) return TRUE;
  QPointer<QWidget> widget = record->widget;
  const bool topLevel = record->kind == WindowKind::TopLevel;
  if (topLevel) AwaitBackingStores();
  ReleaseMenusOf(window);
  RemoveWindow(window);
  if (widget) {
    widget->hide();
    // Closing may have come from this widget's own event handler.
    if (topLevel) widget->deleteLater();
  }
  return TRUE;
}

BOOL ShowWindow(HWND window, int showCommand) {
  WindowRecord* record = FindWindow(window);
  if (!record || !record->widget) return FALSE;
  // Showing sends events that may reach the procedure: keep no record pointer.
  QPointer<QWidget> widget = record->widget;
  const bool topLevel = record->kind == WindowKind::TopLevel;
  const bool wasVisible = widget->isVisible();
  if (showCommand == SW_HIDE) {
    widget->hide();
  } else {
    widget->show();
    if (topLevel && widget) {
      widget->raise();
      widget->activateWindow();
      PrepareBackingStore(widget);
    }
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
  WindowRecord* record = FindWindow(window);
  if (!record || !record->widget) return FALSE;
  if (record->hasCanvas) {
    // A control drawn through GetDC repaints itself by erasing what it keeps.
    if (record->erasePending) EraseCanvas(*record);
    record->widget->update();
    return TRUE;
  }
  QWidget* target = record->client ? record->client.data() : record->widget.data();
  if (Painting() || !target->isVisible()) {
    target->update();
  } else {
    target->repaint();
  }
  return TRUE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
  WindowRecord* record = FindWindow(window);
  if (!record || !record->widget) return FALSE;
  if (FrameWidget* frame = FrameOf(record)) {
    if (!(flags & SWP_NOSIZE)) {
      AwaitBackingStores();  // the next paint may give the store back
      SetClientSize(frame, width - kFrameWidth, height - FrameHeight(*record));
    }
    if (!(flags & SWP_NOMOVE)) frame->move(x, y);
    return TRUE;
  }
  QWidget* widget = record->widget;
  if (!(flags & SWP_NOSIZE)) widget->resize(std::max(width, 0), std::max(height, 0));
  if (!(flags & SWP_NOMOVE)) widget->move(x, y);
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  WindowRecord* record = FindWindow(window);
  if (!record || !record->widget || !rect) return FALSE;
  QSize size = record->widget->size();
  if (const FrameWidget* frame = FrameOf(record)) {
    size = ToDevice(ClientAreaSize(*frame), DeviceScale(frame));
  }
  *rect = RECT{0, 0, size.width(), size.height()};
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  WindowRecord* record = FindWindow(window);
  if (!record || !record->widget || !rect) return FALSE;
  QPoint origin = record->widget->pos();
  if (record->kind == WindowKind::Control) origin = record->widget->mapToGlobal(QPoint(0, 0));
  int width = record->widget->width();
  int height = record->widget->height();
  if (const FrameWidget* frame = FrameOf(record)) {
    // Scroll bars and the status line lie inside the outer size.
    const QSize inner = ToDevice(InnerSize(*frame), DeviceScale(frame));
    width = inner.width() + kFrameWidth;
    height = inner.height() + FrameHeight(*record);
  }
  *rect = RECT{origin.x(), origin.y(), origin.x() + width, origin.y() + height};
  return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  WindowRecord* record = FindWindow(window);
  if (!record || !record->widget) return FALSE;
  if (record->hasCanvas && erase) record->erasePending = true;
  if (record->kind == WindowKind::Dialog && erase && !rect) {
    // Erasing the whole dialog erases its static controls with it, so a row
    // the dialog no longer paints is left blank.
    for (HWND child : ChildrenOf(window)) {
      WindowRecord* control = FindWindow(child);
      if (control && control->hasCanvas && control->widget) {
        control->erasePending = true;
        control->widget->update();
      }
    }
    record = FindWindow(window);
  }
  QWidget* target = record->client ? record->client.data() : record->widget.data();
  if (rect && record->kind == WindowKind::TopLevel) {
    target->update(ToLogical(QRect(QPoint(rect->left, rect->top),
                                   QPoint(rect->right - 1, rect->bottom - 1)),
                             DeviceScale(target)));
  } else if (rect) {
    target->update(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)));
  } else {
    target->update();
  }
  return TRUE;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return 0;
  }
}
