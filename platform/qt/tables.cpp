// The window table and the class table: records behind window handles and
// class names.

#include <algorithm>
#include <strings.h>

#include "platform/handle_pool.h"
#include "platform/qt/layer.h"

namespace layer {
namespace {

// Up to 1023 windows at once, each handle coming round after 64 uses of its slot.
HandlePool<HWND, WindowRecord, 10> gWindows;
// Records are only ever appended, and an append may move them all, so a pointer from FindClass
// holds only until the next RegisterClass.
std::vector<ClassRecord> gClasses;

}  // namespace

// The handle is stored in the widget as a property too, which lets HandleOf go from a Qt event
// back to the record.
HWND AddWindow(const WindowRecord& record) {
  const HWND handle = gWindows.Add(record);
  if (handle && record.widget) record.widget->setProperty(kHandleProperty, int(handle.value));
  return handle;
}

WindowRecord* FindWindow(HWND window) { return gWindows.Find(window); }

void RemoveWindow(HWND window) {
  if (WindowRecord* record = FindWindow(window)) {
    // Done before the removal, because the record must not be used once its slot is given up.
    if (record->widget) record->widget->setProperty(kHandleProperty, QVariant());
    gWindows.Remove(window);
  }
}

HWND HandleOf(const QWidget* widget) {
  if (!widget) return 0;
  const QVariant value = widget->property(kHandleProperty);
  if (!value.isValid()) return 0;
  const HWND handle(static_cast<std::uint16_t>(value.toInt()));
  // The property alone is not proof: the handle must still find a record, and that record must
  // name this same widget.
  const WindowRecord* record = FindWindow(handle);
  return record && record->widget == widget ? handle : 0;
}

// The handles are collected first, so a caller such as DestroyWindow can remove windows while it
// walks the list.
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
  // A dialog procedure goes before the window procedure. Either may destroy the window, so the
  // record is not touched after the call.
  if (record->dialogProcedure) return record->dialogProcedure(window, message, wParam, lParam);
  if (record->procedure) return record->procedure(window, message, wParam, lParam);
  return 0;
}

const ClassRecord* FindClass(LPCSTR name) {
  // A small integer passed as a name is no pointer and must be turned away before strcasecmp reads
  // it.
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  for (const ClassRecord& record : gClasses) {
    if (strcasecmp(record.name.c_str(), name) == 0) return &record;
  }
  return nullptr;
}

}  // namespace layer

UINT RegisterClass(const WNDCLASS* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName)) {
    return 0;
  }
  if (layer::FindClass(windowClass->lpszClassName)) return 0;  // already registered
  layer::ClassRecord record;
  record.name = windowClass->lpszClassName;
  // This copies the caller's pointers, not their texts; name and menuName keep copies that outlive
  // the caller's strings.
  record.fields = *windowClass;
  if (windowClass->lpszMenuName && !IS_INTRESOURCE(windowClass->lpszMenuName)) {
    record.menuName = windowClass->lpszMenuName;
  }
  layer::gClasses.push_back(record);
  // The count after the append: the first class gets 1, so 0 is left to mean failure.
  return static_cast<UINT>(layer::gClasses.size());
}

BOOL IsWindow(HWND window) { return layer::FindWindow(window) ? TRUE : FALSE; }
