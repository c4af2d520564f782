// Mouse, wheel and keyboard messages, the key-state snapshot they carry, the
// accelerator table the message loop translates, and PeekMessage.
#pragma once

#include "platform/windowing.h"

constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_MOUSEWHEEL = 0x020A;

// wParam of the mouse messages: the buttons and keys held.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_ALT = 0x0020;  // ours: the old platform had no such flag
constexpr int WHEEL_DELTA = 120;

// Client coordinates in lParam's low 32 bits, as x and y of 16 bits each; for
// WM_MOUSEWHEEL the signed wheel turn (WHEEL_DELTA a notch) in bits 32 to 47,
// since our 16-bit wParam has no room for it. The point of WM_MOUSEWHEEL is in
// client coordinates too, not screen ones.
constexpr LPARAM MakePointParam(int x, int y) {
  return static_cast<LPARAM>(static_cast<std::uint16_t>(x)) |
         (static_cast<LPARAM>(static_cast<std::uint16_t>(y)) << 16);
}
constexpr int GET_X_LPARAM(LPARAM lParam) { return static_cast<std::int16_t>(lParam & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM lParam) {
  return static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
}
constexpr LPARAM MakeWheelParam(int x, int y, int delta) {
  return MakePointParam(x, y) | (static_cast<LPARAM>(static_cast<std::uint16_t>(delta)) << 32);
}
constexpr int GET_WHEEL_DELTA(LPARAM lParam) {
  return static_cast<std::int16_t>((lParam >> 32) & 0xFFFF);
}

// WM_KEYDOWN (from types.h): wParam is the virtual key; lParam carries, in
// bits 32 to 34, whether Shift, Ctrl and Alt were down when the key went down.
constexpr LPARAM kKeyShift = LPARAM{1} << 32;
constexpr LPARAM kKeyControl = LPARAM{1} << 33;
constexpr LPARAM kKeyAlt = LPARAM{1} << 34;

// Virtual keys (VK_RETURN and VK_ESCAPE are the harness's, in inspect.h).
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_F1 = 0x70;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_MINUS = 0xBD;
// Letters and digits are their ASCII capitals: 'A' to 'Z', '0' to '9'.

// ---- accelerators ----
using HACCEL = Handle<struct AcceleratorKindTag>;
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// A key message that matches an entry becomes WM_COMMAND to window, sent at
// once, and the function returns TRUE. As on the old platform, the popup that
// holds the command's menu item gets WM_INITMENUPOPUP first, and a grayed item
// takes the key without a command. A disabled window gets nothing.
int TranslateAccelerator(HWND window, HACCEL table, const MSG* message);

// Takes the next queued message that matches, after letting the window system
// run once without waiting; FALSE when there is none. Only PM_REMOVE.
constexpr UINT PM_REMOVE = 0x0001;
BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove);
