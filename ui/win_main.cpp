// The program's entry: registers the main window's class, opens the window
// and runs the message loop until the quit request.
#include "platform/cursors.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/windowing.h"
#include "ui/command_ids.h"
#include "ui/main_window.h"
#include "ui/table_changes.h"

namespace {

// Keys for the menu's commands; each reaches its command only while the
// command's menu item is enabled.
const ACCEL kAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'R', IDM_RENDER},
    {FVIRTKEY | FCONTROL, 'S', IDM_SAVEBMP},
    {FVIRTKEY | FCONTROL, 'E', IDM_EDIT},
    {FVIRTKEY, VK_F1, IDM_HELP},
    {FVIRTKEY | FCONTROL, 'Q', IDM_EXIT},
    {FVIRTKEY | FCONTROL, 'Z', IDM_UNDO},
    {FVIRTKEY | FCONTROL, 'Y', IDM_REDO},
    {FVIRTKEY | FCONTROL | FSHIFT, 'Z', IDM_REDO},
    {FVIRTKEY | FCONTROL, 'F', IDM_ZOOMFIT},
    {FVIRTKEY | FCONTROL, '1', IDM_ZOOMACTUAL},
    {FVIRTKEY | FCONTROL, VK_OEM_PLUS, IDM_ZOOMIN},
    {FVIRTKEY | FCONTROL | FSHIFT, VK_OEM_PLUS, IDM_ZOOMIN},
    {FVIRTKEY | FCONTROL, VK_ADD, IDM_ZOOMIN},
    {FVIRTKEY | FCONTROL, VK_OEM_MINUS, IDM_ZOOMOUT},
    {FVIRTKEY | FCONTROL, VK_SUBTRACT, IDM_ZOOMOUT},
    {FVIRTKEY | FCONTROL, 'G', IDM_GRADIENTVIEW},
};

HACCEL mainAccelerators = 0;

}  // namespace

HWND OpenMainWindow(HINSTANCE instance, HINSTANCE previousInstance, int showCommand) {
  // A second instance uses the class the first one registered.
  if (previousInstance == 0) {
    WNDCLASS windowClass{};
    // Any change of width or height repaints the whole client area, which a fitted picture needs
    // because all of it is scaled anew.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WNDPROC;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(instance, kIconName);
    windowClass.hCursor = LoadCursor(0, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = kMenuName;
    windowClass.lpszClassName = kMainClassName;
    RegisterClass(&windowClass);
  }
  const HWND window = CreateWindow(kMainClassName, kMainCaption, WS_OVERLAPPEDWINDOW,
                                   CW_USEDEFAULT, CW_USEDEFAULT, kMainWidth, kMainHeight, 0, 0,
                                   instance, nullptr);
  // The table is made once and kept, so opening a window again reuses it instead of creating a
  // second one.
  if (!mainAccelerators) {
    mainAccelerators =
        CreateAcceleratorTable(kAccelerators, sizeof kAccelerators / sizeof kAccelerators[0]);
  }
  ShowWindow(window, showCommand);
  // Paints the window right away, before the message loop has started to run.
  UpdateWindow(window);
  return window;
}

int RunMessageLoop() {
  MSG message{};
  while (GetMessage(&message, 0, 0, 0)) DispatchProgramMessage(message);
  // GetMessage returns 0 for WM_QUIT, whose wParam is the exit code given to PostQuitMessage;
  // WinMain returns it as the program's own.
  return message.wParam;
}

void DispatchProgramMessage(const MSG& message) {
  // Accelerators come first, and a key that matches one stops here; otherwise Ctrl+S would also
  // reach the focused window as a key press and a character. The command goes to mainWindow
  // whichever window the message was for, so mainWindow must be set before keys arrive.
  if (TranslateAccelerator(mainWindow, mainAccelerators, &message)) return;
  // Posts the WM_CHAR for a key press as a message of its own, which a later round of the loop
  // picks up.
  TranslateMessage(&message);
  DispatchMessage(&message);
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR, int showCommand) {
  OpenMainWindow(instance, previousInstance, showCommand);
  return RunMessageLoop();
}
