// Windows, window classes and the message loop: the calls the main window and
// the start-up code make. Implemented on Qt 6 Widgets in platform/qt/.
#pragma once

#include "platform/types.h"

using WindowProc = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using DialogProc = BOOL (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct WNDCLASS {
  UINT style;
  WindowProc lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

// What WM_CREATE's lParam points at.
struct CREATESTRUCT {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  DWORD style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The program's entry, defined by the program and called by the layer's
// start-up code; returns the exit code.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

UINT RegisterClass(const WNDCLASS* windowClass);  // nonzero on success
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// The old platform's frame around a client area, which the layer keeps: a
// window asked for an outer size gets a client area that much smaller.
constexpr int kFrameWidth = 8;            // both side borders
constexpr int kFrameHeightWithMenu = 62;  // borders, caption and one menu row
constexpr int kFrameHeightNoMenu = 42;    // the same without the menu row
// The outer size that CW_USEDEFAULT sizes give.
constexpr int kDefaultWindowWidth = 640;
constexpr int kDefaultWindowHeight = 480;

BOOL DestroyWindow(HWND window);
BOOL ShowWindow(HWND window, int showCommand);
BOOL UpdateWindow(HWND window);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL SetWindowText(HWND window, LPCSTR text);
int GetWindowText(HWND window, LPSTR buffer, int size);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);  // the outer size that was asked
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL IsWindow(HWND window);

BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);
void PostQuitMessage(int exitCode);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

DialogProc MakeProcInstance(DialogProc procedure, HINSTANCE instance);

HICON LoadIcon(HINSTANCE instance, LPCSTR name);
