// The Qt layer's own tables: windows, menus, GDI objects and device contexts,
// each indexed by a small integer handle, and the message queue. Internal to
// platform/qt/.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <string>
#include <vector>

#include "platform/windowing.h"

class QAction;
class QEventLoop;
class QMenu;
class QMenuBar;
class QPainter;

namespace layer {

enum class WindowKind { TopLevel, Dialog, Control };

struct WindowRecord {
  WindowKind kind = WindowKind::TopLevel;
  QPointer<QWidget> widget;  // the frame, the dialog or the control
  QPointer<QWidget> client;  // where a top-level window paints (below its menu bar)
  WindowProc procedure = nullptr;
  DialogProc dialogProcedure = nullptr;
  HWND parent = 0;
  int id = 0;  // a control's id in its dialog
  std::string className;
  DWORD style = 0;
  HMENU menu = 0;
  HBRUSH background = 0;
  bool checked = false;  // a radio button's state; only the program changes it
  // A control drawn through GetDC (a CanvasWidget) keeps what was drawn.
  bool hasCanvas = false;
  bool erasePending = false;
  // A running dialog.
  QEventLoop* loop = nullptr;
  bool ended = false;
  int result = 0;
  HWND disabledOwner = 0;
};

// The widgets that stand for windows know their handle.
constexpr const char* kHandleProperty = "quorvelHandle";

HWND AddWindow(const WindowRecord& record);
WindowRecord* FindWindow(HWND window);
void RemoveWindow(HWND window);
HWND HandleOf(const QWidget* widget);
std::vector<HWND> ChildrenOf(HWND window);
HWND ControlOf(HWND dialog, int id);

// Calls the window's procedure (a window's or a dialog's) directly.
LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- window classes ----
struct ClassRecord {
  std::string name;
  WNDCLASS fields{};
  std::string menuName;  // a copy: the caller's text need not outlive the call
};
const ClassRecord* FindClass(LPCSTR name);

// ---- menus ----
struct MenuItem {
  UINT id = 0;
  QAction* action = nullptr;
  HMENU popup = 0;
};
struct MenuRecord {
  HWND window = 0;
  QPointer<QMenuBar> bar;
  QPointer<QMenu> popupMenu;
  int position = 0;  // a popup's position in the bar
  std::vector<MenuItem> items;
};
MenuRecord* FindMenu(HMENU menu);
// Builds the bar of a window from the named menu resource; 0 when there is none.
HMENU BuildMenuBar(HWND window, QMenuBar* bar, LPCSTR name);
void ReleaseMenusOf(HWND window);
// Finds an item by command id across a menu and its popups.
bool FindMenuItem(HMENU menu, UINT id, HMENU* owner, std::size_t* index);

// ---- painting ----
// Set while a widget of ours paints, so that BeginPaint hands out its painter.
struct PaintContext {
  HWND window = 0;
  QPainter* painter = nullptr;
  QRect region;
};
void PushPaint(const PaintContext& context);
void PopPaint();
const PaintContext* CurrentPaint(HWND window);
bool Painting();
// Erases a control's kept picture to its background; sizes it to the control.
void EraseCanvas(WindowRecord& record);
// The kept picture of a control drawn through GetDC, or null.
QImage* CanvasOf(const WindowRecord& record);
QColor BrushColor(HBRUSH brush, bool* isNull);
void InitStockObjects();

// ---- the message queue ----
void Post(const MSG& message);
bool TakeMessage(MSG* message, HWND window, UINT first, UINT last);
bool QuitPending();

// ---- modal dialogs ----
void MarkOwned(QWidget* dialog, bool owned);
bool IsOwned(const QWidget* dialog);

// ---- dialogs and controls ----
HWND InnermostDialog();
QString TextOf(HWND window);
bool TopLevelDisabled(HWND window);

// ---- frame metrics of the old platform ----
constexpr int kFrameWidth = 8;           // both side borders
constexpr int kFrameHeightWithMenu = 62; // borders, caption and one menu row
constexpr int kFrameHeightNoMenu = 42;   // the same without the menu row
int FrameHeight(const WindowRecord& record);

QString FromText(LPCSTR text);
// Copies text into a caller's buffer of size bytes, ending it with a zero;
// returns the length copied.
int CopyOut(const QString& text, LPSTR buffer, int size);

}  // namespace layer
