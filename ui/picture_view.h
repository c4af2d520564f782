// How the picture sits in the main window's client area: the size it is
// shown at (1:1 until the user zooms), where it is scrolled to, and the
// scroll bars that appear when it does not fit.
#pragma once

#include <cstdint>

#include "image/render.h"
#include "platform/types.h"

struct PictureView {
  int shownWidth;   // the picture's size on screen, in device pixels;
  int shownHeight;  // 0 x 0 means 1:1
  int scrollX;      // the picture pixel row and column, at the shown size,
  int scrollY;      // that lies at the client area's top-left
  bool fit;         // follow the window's size
};

extern PictureView pictureView;

// 1:1 from the top-left, as the window opens.
void ResetPictureView();
int ShownWidth();
int ShownHeight();
bool ShownAtActualSize();

// WM_PAINT's drawing of a rendered picture.
void PaintPicture(HDC dc);
// The rows of the pixel block that the client area shows now (all of them
// where the picture is shown at another size): what a render colors first.
RowSpan RowsInView(HWND window);
// Renders the picture and paints the rows in view as soon as they hold
// their colors, before the others are colored; `erase` as InvalidateRect's.
void RenderShowingRowsInView(HWND window, BOOL erase);
// After a change of the client area's size or of the shown size: refits a
// fitted picture, keeps the scroll position in range, sets the scroll bars.
void UpdatePictureView(HWND window);
// WM_HSCROLL and WM_VSCROLL of the window's own bars.
void ScrollPicture(HWND window, int bar, WPARAM code);
// Moves by dx, dy device pixels, within range.
void ScrollPictureBy(HWND window, int dx, int dy);
// IDM_ZOOMFIT, IDM_ZOOMACTUAL, IDM_ZOOMIN, IDM_ZOOMOUT; in and out keep the
// picture point under (x, y) of the client area where it is.
void ZoomPicture(HWND window, int command, int x, int y);
// WM_MOUSEWHEEL: scrolls up and down (Shift: left and right); with Ctrl
// zooms in or out about the pointer.
void TurnWheel(HWND window, WPARAM keys, LPARAM lParam);
// WM_KEYDOWN without Ctrl or Alt: the arrows scroll a line, Page Up and Page
// Down a page, Home and End to the top-left and bottom-right corners. False
// for any other key.
bool ScrollPictureByKey(HWND window, WPARAM key, LPARAM state);
// The picture pixel (column, row from the top) under a point of the client
// area; false beyond the picture.
bool PicturePixelAt(int clientX, int clientY, int* x, int* y);
// The dwell value of a picture pixel (column, row from the top); the dwells
// are stored bottom-up.
std::int32_t DwellAtPixel(int x, int y);
