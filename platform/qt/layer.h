// The Qt 6 Widgets backend of the platform layer, and what its files share.
// Internal to platform/qt/.
//
// Where each call of the platform headers lives (files in platform/qt/ unless
// a path is given):
//   windowing.h   CreateWindow, DestroyWindow, ShowWindow, UpdateWindow,
//                 SetWindowPos, GetClientRect, GetWindowRect, InvalidateRect,
//                 DefWindowProc: windows.cpp (with the frame metrics; the
//                 frame's inside is laid out in frame_layout.cpp, and a
//                 shown window's backing store made in backing_store.cpp)
//                 SetWindowText, GetWindowText: window_text.cpp
//                 RegisterClass, IsWindow: tables.cpp (window and class tables)
//                 GetMessage, PostMessage, PostQuitMessage, SendMessage,
//                 DispatchMessage, TranslateMessage: messages.cpp
//                 MakeProcInstance: dialogs.cpp; LoadIcon: icons.cpp
//                 WinMain: defined by the program (ui/), called from main.cpp
//   input.h       the mouse, wheel and key messages: input.cpp; PeekMessage:
//                 messages.cpp; CreateAcceleratorTable,
//                 DestroyAcceleratorTable, TranslateAccelerator:
//                 accelerators.cpp
//   pointer.h     SetCapture, ReleaseCapture, GetCapture, ClientToScreen,
//                 TrackPopupMenu: pointer.cpp
//   menus.h       GetMenu, GetSubMenu, EnableMenuItem, GetMenuState: menus.cpp
//   dialogs.h     DialogBox, EndDialog, GetDlgItem, Set/GetDlgItemText,
//                 CheckRadioButton, IsDlgButtonChecked, EnableWindow,
//                 IsWindowEnabled: dialogs.cpp (layout: dialog_layout.cpp)
//   scroll_bars.h SetScrollInfo, GetScrollInfo: scroll_bars.cpp
//   status_line.h CreateStatusWindow: status_line.cpp
//   tooltips.h    SetControlToolTip: tooltips.cpp
//   screen.h      SystemParametersInfo: screen.cpp
//   gdi.h         BeginPaint, EndPaint, GetDC, ReleaseDC, GetStockObject,
//                 CreateSolidBrush, SelectObject, DeleteObject, Rectangle,
//                 SetDIBitsToDevice: gdi.cpp
//   stretch.h     StretchDIBits: stretch_paint.cpp, its arithmetic headless in
//                 platform/stretch_pixels.cpp
//   common_dialogs.h, message_box.h  GetSaveFileName, ChooseColor,
//                 ChooseFolder, MessageBox: common_dialogs_qt.cpp, installed
//                 over the headless ones in platform/common_dialogs.cpp and
//                 platform/message_box.cpp
//   cursors.h     LoadCursor, SetCursor, ShowCursor: cursors_qt.cpp over
//                 platform/cursors.cpp
//   help.h        WinHelp: help.cpp
//   resources.h   the look-ups of the program's menus, dialogs, icons:
//                 resources.cpp
//   files.h, memory.h, replace_file.h, syscalls.h, large_pages.h: headless,
//                 in platform/; handle.h and handle_pool.h: the handle types
//                 and the one table behind them
//   start-up      the application object (named by the program's resources):
//                 start.cpp; main(): main.cpp, which
//                 calls the program's StartUsage, BeginBesideWindowSystem and
//                 EnterStartFolder
//                 (platform/program.h, defined in ui/) and WinMain
//   tests         the window tests' harness: inspect/ (linked by tests only)
//
// What the backend leaves out or does differently, on purpose:
//   - TranslateMessage does nothing: keys reach widgets through Qt; a key
//     pressed on a top-level window is posted as WM_KEYDOWN (for the
//     accelerators), with the Shift, Ctrl and Alt state in lParam.
//   - Mouse messages are sent at once, not queued, and also reach a window
//     that a running dialog disabled (menus, keys and closing stay blocked).
//   - WM_PAINT never waits in the queue: it is sent when Qt paints.
//   - CreateWindow makes top-level windows of registered classes; controls
//     come only from dialog templates. Its menu argument is unused (the
//     class names the menu), as is SetWindowPos's insertAfter.
//   - MakeProcInstance returns the procedure itself.
//   - GetStockObject knows the brushes and pens, no fonts; CreateSolidBrush
//     is the only brush made, and pens are stock only.
//   - LoadCursor knows IDC_ARROW and IDC_WAIT; LoadIcon only the program's
//     icon resources.
//   - OF_SHARE_DENY_WRITE is an advisory lock (platform/files.cpp): best
//     effort on Linux, where other programs need not ask for it.
//   - GlobalAlloc's flags change nothing (only GMEM_MOVEABLE is declared): a
//     block never moves, and a ceiling refuses what the machine cannot hold
//     (platform/memory.cpp).
//   - WinHelp's command and data pick nothing: every request but HELP_QUIT
//     shows the named file or the user guide.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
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
// The painter behind a device context (null when it draws nowhere) and, for a
// paint's context, the region Qt asked for (empty otherwise).
QPainter* PainterOf(HDC dc, QRect* paintRegion);
// The part of target a painter can reach: inside its clip, the paint's region
// (when not empty) and its device.
QRect ReachablePart(const QPainter& painter, const QRect& paintRegion, QRect target);
// Erases a control's kept picture to its background; sizes it to the control.
void EraseCanvas(WindowRecord& record);
// The kept picture of a control drawn through GetDC, or null.
QImage* CanvasOf(const WindowRecord& record);
QColor BrushColor(HBRUSH brush, bool* isNull);
void InitStockObjects();

// ---- the message queue (messages.cpp) ----
void Post(const MSG& message);
bool TakeMessage(MSG* message, HWND window, UINT first, UINT last);
bool QuitPending();
// Work that can wait until the program has no message to handle: GetMessage
// does it then, before it waits for the window system, once.
void WhenIdle(void (*work)());

// ---- modal dialogs ----
// DialogBox's dialogs are modeless to Qt, so that the owner's client area
// keeps its mouse; the layer blocks the rest of the owner's input itself.
// They carry this property, true.
constexpr const char* kModalProperty = "quorvelModal";
void MarkOwned(QWidget* dialog, bool owned);
bool IsOwned(const QWidget* dialog);

// ---- dialogs and controls ----
HWND InnermostDialog();
QString TextOf(HWND window);
bool TopLevelDisabled(HWND window);

// ---- a top-level window's backing store (backing_store.cpp) ----
// Makes the shown window's backing store now and faults its pages in on
// helper threads, while the window manager maps the window.
void PrepareBackingStore(QWidget* topLevel);
// Waits for those helpers: before a window's store may be given back.
void AwaitBackingStores();
// The whole pages that hold an image's pixels.
struct ImagePages {
  std::uintptr_t first;
  std::size_t bytes;
  std::uintptr_t pageBytes;
};
ImagePages PagesOf(const QImage& image);

// ---- frame metrics of the old platform (platform/windowing.h) ----
int FrameHeight(const WindowRecord& record);

// The one conversion between the callers' COLORREF and Qt's colors.
inline QColor QColorOf(COLORREF color) {
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}
inline COLORREF ColorrefOf(const QColor& color) {
  return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()),
             static_cast<BYTE>(color.blue()));
}

// ---- device pixels ----
// A top-level window's client area speaks device pixels to the program: its
// sizes, paint coordinates and mouse points are Qt's logical ones times the
// screen's pixel ratio, so that a bitmap painted at 1:1 puts one of its
// pixels on each pixel of the screen. 1 wherever Qt does not scale.
double DeviceScale(const QWidget* widget);
QSize ToDevice(QSize logical, double scale);
QRect ToDevice(QRect logical, double scale);
QSize ToLogical(QSize device, double scale);
QRect ToLogical(QRect device, double scale);
// What a painter on the device can reach, in device pixels.
QRect DeviceRect(const QPaintDevice& device);

// ---- the frame's inside: menu bar, client area, scroll bars, status line ----
class FrameWidget;
// Places the bar, the client area and whatever of the scroll bars and the
// status line is shown.
void LayOutFrame(FrameWidget& frame);
// Below the menu bar: what the outer size asked of SetWindowPos holds.
QSize InnerSize(const FrameWidget& frame);
// The inner size less the scroll bars and the status line that are shown.
QSize ClientAreaSize(const FrameWidget& frame);
// Mouse messages from the client area, key messages from the frame.
void WatchInput(FrameWidget& frame);
// Our virtual key for one of Qt's keys; 0 for a key we do not pass on.
int VirtualKeyOf(int qtKey);
// The shown status line's text, for the tests.
QString StatusTextOf(HWND window);
// A dialog's "SCROLLBAR" control; its scrolling reaches the dialog procedure.
QWidget* MakeScrollBarControl(QWidget* parent, DWORD style, HWND dialog, int id);

QString FromText(LPCSTR text);
// Copies text into a caller's buffer of size bytes, ending it with a zero;
// returns the length copied.
int CopyOut(const QString& text, LPSTR buffer, int size);

}  // namespace layer
