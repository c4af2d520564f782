// The window table, the class table and the message queue.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/handle_pool.h"
#include "platform/qt/layer.h"
#include "platform/qt/start.h"

namespace layer {
namespace {

// Up to 1023 windows at once, each handle coming round after 64 uses of its slot.
HandlePool<HWND, WindowRecord, 10> gWindows;
std::vector<ClassRecord> gClasses;
std::deque<MSG> gQueue;

}  // namespace

HWND AddWindow(const WindowRecord& record) {
  const HWND handle = gWindows.Add(record);
  if (handle && record.widget) record.widget->setProperty(kHandleProperty, int(handle.value));
  return handle;
}

WindowRecord* FindWindow(HWND window) { return gWindows.Find(window); }

void RemoveWindow(HWND window) {
  if (WindowRecord* record = FindWindow(window)) {
    if (record->widget) record->widget->setProperty(kHandleProperty, QVariant());
    gWindows.Remove(window);
  }
}

HWND HandleOf(const QWidget* widget) {
  if (!widget) return 0;
  const QVariant value = widget->property(kHandleProperty);
  if (!value.isValid()) return 0;
  const HWND handle(static_cast<std::uint16_t>(value.toInt()));
  const WindowRecord* record = FindWindow(handle);
  return record && record->widget == widget ? handle : 0;
}

std::vector<HWND> ChildrenOf(HWND window) {
  std::vector<HWND> children;
  gWindows.ForEach([&](HWND handle, const WindowRecord& record) {
    if (record.parent == window) children.push_back(handle);
  });
  return children;
}

HWND ControlOf(HWND dialog, int id) {
  return gWindows.FindIf([&](const WindowRecord& record) {
    return record.parent == dialog && record.kind == WindowKind::Control && record.id == id;
  });
}

LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowRecord* record = FindWindow(window);
  if (!record) return 0;
  if (record->dialogProcedure) return record->dialogProcedure(window, message, wParam, lParam);
  if (record->procedure) return record->procedure(window, message, wParam, lParam);
  return 0;
}

const ClassRecord* FindClass(LPCSTR name) {
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  for (const ClassRecord& record : gClasses) {
    if (strcasecmp(record.name.c_str(), name) == 0) return &record;
  }
  return nullptr;
}

void Post(const MSG& message) {
  gQueue.push_back(message);
  // GetMessage may be waiting inside the event loop: let it look again.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    dispatcher->wakeUp();
  }
}

bool TakeMessage(MSG* message, HWND window, UINT first, UINT last) {
  const auto matches = [&](const MSG& m) {
    if (m.message == WM_QUIT) return true;
    if (window != 0 && m.hwnd != window) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
  };
  const auto found = std::find_if(gQueue.begin(), gQueue.end(), matches);
  if (found == gQueue.end()) return false;
  *message = *found;
  gQueue.erase(found);
  return true;
}

bool QuitPending() {
  return std::any_of(gQueue.begin(), gQueue.end(),
                     [](const MSG& m) { return m.message == WM_QUIT; });
}

int FrameHeight(const WindowRecord& record) {
  return record.menu ? kFrameHeightWithMenu : kFrameHeightNoMenu;
}

QString FromText(LPCSTR text) {
  if (!text || IS_INTRESOURCE(text)) return QString();
  return QString::fromLocal8Bit(text);
}

int CopyOut(const QString& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const QByteArray bytes = text.toLocal8Bit();
  const int length = std::min<int>(bytes.size(), size - 1);
  std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(length));
  buffer[length] = '\0';
  return length;
}

}  // namespace layer

UINT RegisterClass(const WNDCLASS* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName)) {
    return 0;
  }
  if (layer::FindClass(windowClass->lpszClassName)) return 0;  // already registered
  layer::ClassRecord record;
  record.name = windowClass->lpszClassName;
  record.fields = *windowClass;
  if (windowClass->lpszMenuName && !IS_INTRESOURCE(windowClass->lpszMenuName)) {
    record.menuName = windowClass->lpszMenuName;
  }
  layer::gClasses.push_back(record);
  return static_cast<UINT>(layer::gClasses.size());
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  layer::Post(MSG{window, message, wParam, lParam});
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  layer::Post(MSG{0, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return layer::Deliver(window, message, wParam, lParam);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }  // no keyboard messages reach the queue

LRESULT DispatchMessage(const MSG* message) {
  if (!message) return 0;
  return layer::Deliver(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last) {
  if (!QCoreApplication::instance()) layer::StartApplication(nullptr, nullptr);
  MSG taken{};
  while (!layer::TakeMessage(&taken, window, first, last)) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  if (message) *message = taken;
  return taken.message == WM_QUIT ? FALSE : TRUE;
}

BOOL IsWindow(HWND window) { return layer::FindWindow(window) ? TRUE : FALSE; }

DialogProc MakeProcInstance(DialogProc procedure, HINSTANCE) { return procedure; }
