// The Windows-shaped types, records and constants that the program's code is
// written against. Message numbers, styles and flags keep their published
// values; handles are small integers into the platform layer's own tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handle.h"

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using BOOL = int;
using WPARAM = std::uint16_t;    // 16 bits, as the callers expect
using LPARAM = std::intptr_t;    // wide enough to carry creation data
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;  // red in bits 0-7, green 8-15, blue 16-23
using LPCSTR = const char*;
using LPSTR = char*;

using HWND = Handle<struct WindowKindTag>;
using HMENU = Handle<struct MenuKindTag>;
using HINSTANCE = Handle<struct InstanceKindTag>;
using HICON = Handle<struct IconKindTag>;
using HCURSOR = Handle<struct CursorKindTag>;
using HDC = Handle<struct DeviceContextKindTag>;
using HGDIOBJ = Handle<struct GdiObjectKindTag>;
using HBRUSH = SubHandle<struct BrushKindTag, HGDIOBJ>;
using HPEN = SubHandle<struct PenKindTag, HGDIOBJ>;
using HGLOBAL = Handle<struct GlobalBlockKindTag>;
using HFILE = int;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
// An HFILE is a plain int and not a Handle, so failure must be tested against -1: as a truth
// value, -1 would pass for success.
constexpr HFILE HFILE_ERROR = -1;

// A resource named by number travels in a name pointer, as on the old platform.
inline LPCSTR MAKEINTRESOURCE(unsigned id) {
  // The number itself becomes the pointer's value, so the result points at no text and must not be
  // read before IS_INTRESOURCE has ruled a number out.
  return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
  // Numbers up to 65535 leave nothing above bit 15: 101 >> 16 is 0, while 0x10000 >> 16 is 1 and
  // counts as a text pointer. Null counts as the number 0.
  return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
// For RGB(1, 2, 3), which is 0x030201, the shift gives 0x0302 and the mask leaves 2. All three
// getters drop bits 24-31.
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

struct RECT {
  int left;
  int top;
  int right;
  int bottom;
};

struct POINT {
  int x;
  int y;
};

// ---- messages -------------------------------------------------------------
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_USER = 0x0400;

// ---- message boxes --------------------------------------------------------
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// ---- files ----------------------------------------------------------------
constexpr int OF_READ = 0x0000;
// The access modes are numbers in the low two bits, not flags: OF_READ | OF_WRITE is 1, which is
// OF_WRITE and not OF_READWRITE. Sharing has its own bit and is or-ed in.
constexpr int OF_WRITE = 0x0001;
constexpr int OF_READWRITE = 0x0002;
constexpr int OF_SHARE_DENY_WRITE = 0x0020;

// ---- global memory --------------------------------------------------------
constexpr UINT GMEM_MOVEABLE = 0x0002;

// ---- window classes, styles, positions -----------------------------------
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
// This is two bits, so a test for a caption must compare both: (style & WS_CAPTION) == WS_CAPTION.
constexpr DWORD WS_CAPTION = 0x00C00000;
// This bit and WS_TABSTOP also lie inside WS_OVERLAPPEDWINDOW (0x00CF0000), so they mean group and
// tab stop on controls only.
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
// Narrowing to 16 signed bits makes this -32768, not 32768, so it must be compared as a signed
// int.
constexpr int CW_USEDEFAULT = static_cast<std::int16_t>(0x8000);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

// ---- buttons and statics --------------------------------------------------
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
// Button kinds are numbers, not flags: 7 & BS_RADIOBUTTON is 4, so a bit test would take a group
// box for a radio button.
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD SS_CENTER = 0x0001;

// ---- menus ----------------------------------------------------------------
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BYCOMMAND = 0x0000;
// MF_BYCOMMAND is 0, so an item number means a command id unless this bit is set.
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_STRING = 0x0000;

// ---- GDI ------------------------------------------------------------------
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
// Pens go on where the brush numbers stop, so one number picks a stock object of either kind.
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;

// ---- help, common dialogs -------------------------------------------------
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr DWORD CC_RGBINIT = 0x0001;
constexpr DWORD CC_FULLOPEN = 0x0002;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x0002;

// ---- bitmaps: the published little-endian layouts -------------------------
#pragma pack(push, 1)
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // A positive height means that the rows are stored bottom row first.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
};
#pragma pack(pop)
// Without the packing, bfSize would move from offset 2 to 4 and this record would grow to 16
// bytes, so headers copied to or from a file as a block would no longer fit the format.
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
