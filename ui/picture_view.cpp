/*
 * Keeps the picture's shown size and scroll offset in pictureView and draws the picture from them.
 * Zooming sets a new size and offset, and UpdatePictureView then refits, clamps the offset and
 * sets the bars; scrolling by bar, wheel or key ends in ScrollTo, which clamps for itself.
 * Painting, PicturePixelAt and RowsInView read the same state, so they agree on which pixel lies
 * where. Code that changes the client area's size has to call UpdatePictureView, or the offset may
 * point past the picture.
 */
#include "ui/picture_view.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "image/picture.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/scroll_bars.h"
#include "platform/stretch.h"
#include "platform/windowing.h"
#include "ui/command_ids.h"

PictureView pictureView{};

namespace {

// Zooming stops at 64 device pixels a picture pixel and at one device pixel
// for the whole picture.
constexpr int kMostZoom = 64;
constexpr int kLineStep = 32;

RECT ClientOf(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client;
}

// A size past the limit in either direction is dropped whole, not clamped, so the picture keeps
// its old size and proportions. Small sizes are raised to 1: halving 640 x 1 gives 320 x 0, stored
// as 320 x 1, because a stored 0 would mean 1:1.
void SetShownSize(std::int64_t width, std::int64_t height) {
  const std::int64_t mostWidth = std::int64_t{picture.width} * kMostZoom;
  const std::int64_t mostHeight = std::int64_t{picture.height} * kMostZoom;
  if (width > mostWidth || height > mostHeight) return;
  pictureView.shownWidth = static_cast<int>(std::max<std::int64_t>(1, width));
  pictureView.shownHeight = static_cast<int>(std::max<std::int64_t>(1, height));
}

void FitToClient(const RECT& client) {
  const std::int64_t width = client.right;
  const std::int64_t height = client.bottom;
  if (width <= 0 || height <= 0 || picture.width == 0 || picture.height == 0) return;
  // The larger shown size at which the whole picture fits.
  if (width * picture.height <= height * picture.width) {
    // Comparing cross products avoids a rounded ratio. For a client area of 800 x 600 and a
    // picture of 640 x 350, 800 * 350 = 280000 is at most 600 * 640 = 384000, so the width decides
    // and the picture is shown at 800 x 437.
    SetShownSize(width, picture.height * width / picture.width);
  } else {
    SetShownSize(picture.width * height / picture.height, height);
  }
}

void SetBar(HWND window, int bar, int shown, int page, int pos) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  // nMax is the last position, not a count: 800 shown pixels give 0 to 799, and a page of 800 then
  // covers the range, so the bar goes away.
  info.nMax = std::max(0, shown - 1);
  info.nPage = static_cast<UINT>(std::max(0, page));
  info.nPos = pos;
  SetScrollInfo(window, bar, &info, TRUE);
}

// One pass; the scroll bars it shows or hides change the client area, which
// may need another.
bool UpdateOnce(HWND window) {
  const RECT client = ClientOf(window);
  if (pictureView.fit) FitToClient(client);
  const int maxX = std::max(0, ShownWidth() - client.right);
  const int maxY = std::max(0, ShownHeight() - client.bottom);
  pictureView.scrollX = std::clamp(pictureView.scrollX, 0, maxX);
  pictureView.scrollY = std::clamp(pictureView.scrollY, 0, maxY);
  SetBar(window, SB_HORZ, ShownWidth(), client.right, pictureView.scrollX);
  SetBar(window, SB_VERT, ShownHeight(), client.bottom, pictureView.scrollY);
  const RECT after = ClientOf(window);
  return after.right != client.right || after.bottom != client.bottom;
}

void ScrollTo(HWND window, int x, int y) {
  const RECT client = ClientOf(window);
  x = std::clamp(x, 0, std::max(0, ShownWidth() - client.right));
  y = std::clamp(y, 0, std::max(0, ShownHeight() - client.bottom));
  if (x == pictureView.scrollX && y == pictureView.scrollY) return;
  pictureView.scrollX = x;
  pictureView.scrollY = y;
  SetBar(window, SB_HORZ, ShownWidth(), client.right, x);
  SetBar(window, SB_VERT, ShownHeight(), client.bottom, y);
  InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

void ResetPictureView() { pictureView = PictureView{}; }

int ShownWidth() { return pictureView.shownWidth > 0 ? pictureView.shownWidth : picture.width; }
int ShownHeight() {
  return pictureView.shownHeight > 0 ? pictureView.shownHeight : picture.height;
}
// Compares sizes rather than testing for 0, so zooming in and back out to the picture's own size
// counts as 1:1 again.
bool ShownAtActualSize() {
  return ShownWidth() == picture.width && ShownHeight() == picture.height;
}

RowSpan RowsInView(HWND window) {
  if (!ShownAtActualSize()) return kAllRows;
  RECT client{};
  GetClientRect(window, &client);
  const auto rows = [](long count) { return static_cast<std::size_t>(std::max(0L, count)); };
  const std::size_t height = picture.height;
  // With 350 rows, scrollY 100 and a client height of 200, top is 100 and bottom 300, which gives
  // block rows 50 up to 250.
  const std::size_t top = std::min(height, rows(pictureView.scrollY));
  const std::size_t bottom = std::min(height, top + rows(client.bottom));
  // The block's rows run from the picture's bottom up.
  return {height - bottom, height - top};
}

namespace {
struct PaintTarget {
  HWND window;
  BOOL erase;
};
// Whether the picture fills the whole client area as it is scrolled now.
bool PictureCoversClient(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return ShownWidth() - pictureView.scrollX >= client.right && ShownHeight() - pictureView.scrollY >= client.bottom;
}

void PaintNow(void* context) {
  const auto* target = static_cast<const PaintTarget*>(context);
  // Nothing of an erased background would show where the picture covers it.
  InvalidateRect(target->window, nullptr, target->erase && !PictureCoversClient(target->window));
  // Sends WM_PAINT at once; left to the message loop, it would wait until the whole render had
  // returned.
  UpdateWindow(target->window);
  // The other rows are colored next, on every core: the window system shows
  // these first.
  GdiFlush();
}
}  // namespace

void RenderShowingRowsInView(HWND window, BOOL erase) {
  PaintTarget target{window, erase};
  RenderPictureRowsFirst(RowsInView(window), PaintNow, &target);
}

void PaintPicture(HDC dc) {
  const auto* info = reinterpret_cast<const BITMAPINFO*>(picture.bitmap);
  if (ShownAtActualSize()) {
    SetDIBitsToDevice(dc, -pictureView.scrollX, -pictureView.scrollY, picture.width,
                      picture.height, 0, 0, 0, picture.height, picture.pixels, info,
                      DIB_RGB_COLORS);
    return;
  }
  StretchDIBits(dc, -pictureView.scrollX, -pictureView.scrollY, ShownWidth(), ShownHeight(), 0, 0,
                picture.width, picture.height, picture.pixels, info, DIB_RGB_COLORS, SRCCOPY);
}

void UpdatePictureView(HWND window) {
  // Showing a bar resizes the client area, whose WM_SIZE comes back here.
  static bool busy = false;
  if (busy || picture.width == 0) return;
  busy = true;
  // Start from the whole area, without bars: bars that are only there
  // because of each other must go.
  SetBar(window, SB_HORZ, 0, 1, 0);
  SetBar(window, SB_VERT, 0, 1, 0);
  // The bars' positions were just zeroed; each pass puts back the offset kept in pictureView. With
  // bars 16 pixels wide, a 790 x 700 picture in 800 x 600 first gets the vertical bar, then the
  // horizontal one because 784 columns are left, and the third pass clamps to 784 x 584.
  for (int pass = 0; pass < 3 && UpdateOnce(window); ++pass) {
  }
  busy = false;
}

void ScrollPicture(HWND window, int bar, WPARAM code) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(window, bar, &info);
  const int page = static_cast<int>(info.nPage);
  int pos = bar == SB_HORZ ? pictureView.scrollX : pictureView.scrollY;
  switch (code) {
    case SB_LINEUP: pos -= kLineStep; break;
    case SB_LINEDOWN: pos += kLineStep; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    // nTrackPos holds the full drag position; the one packed in the scroll message has only 16
    // bits.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = info.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = info.nMax; break;
    default: return;
  }
  if (bar == SB_HORZ) {
    ScrollTo(window, pos, pictureView.scrollY);
  } else {
    ScrollTo(window, pictureView.scrollX, pos);
  }
}

void ScrollPictureBy(HWND window, int dx, int dy) {
  ScrollTo(window, pictureView.scrollX + dx, pictureView.scrollY + dy);
}

void ZoomPicture(HWND window, int command, int x, int y) {
  if (picture.width == 0) return;
  // The picture point under (x, y), in picture pixels.
  const double pointX = (x + pictureView.scrollX) * static_cast<double>(picture.width) / ShownWidth();
  const double pointY = (y + pictureView.scrollY) * static_cast<double>(picture.height) / ShownHeight();
  // Only the flag changes here: the shown size stays as fitted, so zooming in or out starts from
  // it.
  pictureView.fit = false;
  switch (command) {
    case IDM_ZOOMFIT:
      pictureView.fit = true;
      pictureView.scrollX = pictureView.scrollY = 0;
      break;
    case IDM_ZOOMACTUAL:
      SetShownSize(picture.width, picture.height);
      break;
    case IDM_ZOOMIN:
      // The doubling is done in 64 bits, and SetShownSize refuses it past 64 times, leaving the
      // size as it was.
      SetShownSize(std::int64_t{ShownWidth()} * 2, std::int64_t{ShownHeight()} * 2);
      break;
    case IDM_ZOOMOUT:
      SetShownSize(ShownWidth() / 2, ShownHeight() / 2);
      break;
    default:
      return;
  }
  if (!pictureView.fit) {
    // Puts the point back under x: in a 400 pixel wide picture at 1:1, with x 100 and no scroll,
    // zooming in gives 100 * 800 / 400 - 100 = 100. The result may be negative or too large until
    // UpdatePictureView clamps it.
    pictureView.scrollX = static_cast<int>(pointX * ShownWidth() / picture.width) - x;
    pictureView.scrollY = static_cast<int>(pointY * ShownHeight() / picture.height) - y;
  }
  UpdatePictureView(window);
  InvalidateRect(window, nullptr, TRUE);
}

void TurnWheel(HWND window, WPARAM keys, LPARAM lParam) {
  // Multiplying by the 96 pixels of a notch before dividing keeps part notches: a delta of 120
  // scrolls by -96, a delta of 30 by -24.
  const int delta = GET_WHEEL_DELTA(lParam);
  if (keys & MK_CONTROL) {
    ZoomPicture(window, delta > 0 ? IDM_ZOOMIN : IDM_ZOOMOUT, GET_X_LPARAM(lParam),
                GET_Y_LPARAM(lParam));
    return;
  }
  // Three lines a notch; up is toward the top.
  const int step = -delta * 3 * kLineStep / WHEEL_DELTA;
  if (keys & MK_SHIFT) {
    ScrollPictureBy(window, step, 0);
  } else {
    ScrollPictureBy(window, 0, step);
  }
}

bool PicturePixelAt(int clientX, int clientY, int* x, int* y) {
  if (picture.width == 0) return false;
  const std::int64_t shownX = std::int64_t{clientX} + pictureView.scrollX;
  const std::int64_t shownY = std::int64_t{clientY} + pictureView.scrollY;
  // Negative values have to go first, since the division would turn -1 into pixel 0. The strict
  // upper bound keeps the result inside: shown column 199 of 200 becomes column 99 of 100.
  if (shownX < 0 || shownY < 0 || shownX >= ShownWidth() || shownY >= ShownHeight()) return false;
  *x = static_cast<int>(shownX * picture.width / ShownWidth());
  *y = static_cast<int>(shownY * picture.height / ShownHeight());
  return true;
}

// There is no range check: x and y must lie inside the picture, as those from PicturePixelAt do.
// Row 0 of a 350 row picture is stored row 349.
std::int32_t DwellAtPixel(int x, int y) {
  return picture.dwells[static_cast<std::size_t>(picture.height - 1 - y) * picture.width + x];
}

bool ScrollPictureByKey(HWND window, WPARAM key, LPARAM state) {
  if (state & (kKeyControl | kKeyAlt)) return false;
  const RECT client = ClientOf(window);
  constexpr int kFar = 1 << 30;  // ScrollTo keeps it in range
  switch (key) {
    case VK_LEFT: ScrollPictureBy(window, -kLineStep, 0); return true;
    case VK_RIGHT: ScrollPictureBy(window, kLineStep, 0); return true;
    case VK_UP: ScrollPictureBy(window, 0, -kLineStep); return true;
    case VK_DOWN: ScrollPictureBy(window, 0, kLineStep); return true;
    case VK_PRIOR: ScrollPictureBy(window, 0, -client.bottom); return true;
    case VK_NEXT: ScrollPictureBy(window, 0, client.bottom); return true;
    case VK_HOME: ScrollTo(window, 0, 0); return true;
    case VK_END: ScrollTo(window, kFar, kFar); return true;
    default: return false;
  }
}
