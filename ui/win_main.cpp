// The program's entry: registers the main window's class, opens the window
// and runs the message loop until the quit request.
#include "platform/cursors.h"
#include "platform/gdi.h"
#include "platform/windowing.h"
#include "ui/main_window.h"

HWND OpenMainWindow(HINSTANCE instance, HINSTANCE previousInstance, int showCommand) {
  // A second instance uses the class the first one registered.
  if (previousInstance == 0) {
    WNDCLASS windowClass{};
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
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  return window;
}

int RunMessageLoop() {
  MSG message{};
  while (GetMessage(&message, 0, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
  return message.wParam;
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR, int showCommand) {
  OpenMainWindow(instance, previousInstance, showCommand);
  return RunMessageLoop();
}
