// Drawing: painting, device-independent bitmaps, brushes, pens, rectangles.
#pragma once

#include "platform/types.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};

HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// Paints a packed bottom-up 24-bit bitmap straight from its memory.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT colorUse);

HGDIOBJ GetStockObject(int object);
HBRUSH CreateSolidBrush(COLORREF color);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // returns the object it replaces
BOOL DeleteObject(HGDIOBJ object);
// With a pen the outline lies on the edges (right and bottom exclusive) and
// the inside is filled; with the null pen only the inside, one pixel short at
// the right and bottom.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);

// Returns once the window system has carried out all drawing sent to it so
// far, so that heavy work begun next does not slow its showing it.
BOOL GdiFlush();
