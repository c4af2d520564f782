// Device contexts, brushes and pens, Rectangle with the old pixel rules, and
// SetDIBitsToDevice painting a packed bottom-up block straight from memory.
#include <QPainter>

#include <algorithm>
#include <memory>

#include "platform/gdi.h"
#include "platform/handle_pool.h"
#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"
#include "platform/qt/window_manager_hints.h"

namespace layer {
namespace {

enum class ObjectKind { Brush, Pen };
// Brushes and pens share one pool, so the kind must be checked before use. A null object is valid
// to select but draws nothing, and its color has no meaning.
struct GdiObject {
  bool stock = false;
  ObjectKind kind = ObjectKind::Brush;
  bool isNull = false;
  QColor color;
};

// Stock object n has handle n + 1; created objects come after them. Up to
// 1023 objects at once.
constexpr std::uint16_t kFirstCreated = 32;
HandlePool<HGDIOBJ, GdiObject, 10> gObjects;
bool gStockMade = false;

// A context with a null painter is still valid: drawing calls succeed and leave no mark. Brush and
// pen are kept as handles and looked up when drawing, starting as the stock white brush and black
// pen.
struct DeviceContext {
  HWND window = 0;
  QPainter* painter = nullptr;         // borrowed from a paint, or owned below
  std::unique_ptr<QPainter> ownPainter;
  HGDIOBJ brush = HGDIOBJ(WHITE_BRUSH + 1);
  HGDIOBJ pen = HGDIOBJ(BLACK_PEN + 1);
  QRect paintRegion;  // a paint's DC: what Qt asked to be painted
};
// Up to 255 device contexts at once.
HandlePool<HDC, DeviceContext, 8> gContexts;

// A stack, because a paint can start while another is running; the newest is last.
std::vector<PaintContext> gPaints;

GdiObject* FindObject(HGDIOBJ object) { return gObjects.Find(object); }

DeviceContext* FindContext(HDC dc) { return gContexts.Find(dc); }

// An owned painter takes precedence over a borrowed one. Moving the context into the pool moves
// the unique_ptr, not the QPainter, so the raw pointer stays good.
HDC NewContext(HWND window, QPainter* painter, std::unique_ptr<QPainter> own) {
  DeviceContext dc;
  dc.window = window;
  dc.ownPainter = std::move(own);
  dc.painter = dc.ownPainter ? dc.ownPainter.get() : painter;
  return gContexts.Add(std::move(dc));
}

void ReleaseContext(HDC handle) {
  if (DeviceContext* dc = FindContext(handle)) {
    // Finishes drawing on the canvas image before the slot is freed. A borrowed painter belongs to
    // the paint event and is left alone.
    if (dc->ownPainter) dc->ownPainter->end();
    gContexts.Remove(handle);
  }
}

void SetStock(int id, ObjectKind kind, bool isNull, QColor color) {
  gObjects.Place(static_cast<std::uint16_t>(id + 1), GdiObject{true, kind, isNull, color});
}

}  // namespace

void InitStockObjects() {
  if (gStockMade) return;
  gStockMade = true;
  SetStock(WHITE_BRUSH, ObjectKind::Brush, false, QColor(255, 255, 255));
  SetStock(1, ObjectKind::Brush, false, QColor(192, 192, 192));  // LTGRAY_BRUSH
  SetStock(2, ObjectKind::Brush, false, QColor(128, 128, 128));  // GRAY_BRUSH
  SetStock(3, ObjectKind::Brush, false, QColor(64, 64, 64));     // DKGRAY_BRUSH
  SetStock(BLACK_BRUSH, ObjectKind::Brush, false, QColor(0, 0, 0));
  SetStock(NULL_BRUSH, ObjectKind::Brush, true, QColor());
  SetStock(WHITE_PEN, ObjectKind::Pen, false, QColor(255, 255, 255));
  SetStock(BLACK_PEN, ObjectKind::Pen, false, QColor(0, 0, 0));
  SetStock(NULL_PEN, ObjectKind::Pen, true, QColor());
  gObjects.StartFreshAt(kFirstCreated);
}

// Unknown handles, pens and null brushes all report null, so the caller has one case to test
// before using the color.
QColor BrushColor(HBRUSH brush, bool* isNull) {
  const GdiObject* object = FindObject(brush);
  if (!object || object->kind != ObjectKind::Brush || object->isNull) {
    *isNull = true;
    return QColor();
  }
  *isNull = false;
  return object->color;
}

void PushPaint(const PaintContext& context) { gPaints.push_back(context); }
void PopPaint() {
  if (!gPaints.empty()) gPaints.pop_back();
}
// Searches from the newest paint back. The pointer goes into the vector, so it must not be kept
// across a PushPaint or PopPaint.
const PaintContext* CurrentPaint(HWND window) {
  for (auto it = gPaints.rbegin(); it != gPaints.rend(); ++it) {
    if (it->window == window) return &*it;
  }
  return nullptr;
}
bool Painting() { return !gPaints.empty(); }

// The cast relies on hasCanvas being set only for records whose widget is a CanvasWidget.
QImage* CanvasOf(const WindowRecord& record) {
  if (!record.hasCanvas || !record.widget) return nullptr;
  return &static_cast<CanvasWidget*>(record.widget.data())->image;
}

// Brings the image to the widget's size and fills it with the background color. The flag is
// cleared even for a window without a canvas, so the request does not linger.
void EraseCanvas(WindowRecord& record) {
  record.erasePending = false;
  QImage* image = CanvasOf(record);
  if (!image) return;
  if (image->size() != record.widget->size()) {
    *image = QImage(record.widget->size(), QImage::Format_RGB32);
  }
  image->fill(record.widget->palette().color(record.widget->backgroundRole()));
}

// Null means either an unknown context or one that draws nowhere; the region is written only for a
// known context.
QPainter* PainterOf(HDC dc, QRect* paintRegion) {
  DeviceContext* context = FindContext(dc);
  if (!context) return nullptr;
  if (paintRegion) *paintRegion = context->paintRegion;
  return context->painter;
}

// An empty paint region means no limit, as with contexts from GetDC, and not that nothing may be
// drawn.
QRect ReachablePart(const QPainter& painter, const QRect& paintRegion, QRect target) {
  if (painter.hasClipping()) target &= painter.clipBoundingRect().toAlignedRect();
  if (!paintRegion.isEmpty()) target &= paintRegion;
  if (painter.device()) target &= DeviceRect(*painter.device());
  return target;
}

}  // namespace layer

using namespace layer;

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  const PaintContext* context = CurrentPaint(window);
  // Outside a paint of Qt's, the drawing goes nowhere and a paint is asked for.
  if (!context) InvalidateRect(window, nullptr, TRUE);
  const HDC dc = NewContext(window, context ? context->painter : nullptr, nullptr);
  if (DeviceContext* made = FindContext(dc); made && context) made->paintRegion = context->region;
  if (paint) {
    paint->hdc = dc;
    paint->fErase = TRUE;
    const QRect region = context ? context->region : QRect();
    // QRect's right() and bottom() are the last pixels inside, while RECT's are one past them: x =
    // 10 with width 30 has right() 39 and gives 40. An empty QRect comes out as all zeros.
    paint->rcPaint = RECT{region.left(), region.top(), region.right() + 1, region.bottom() + 1};
  }
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint) ReleaseContext(paint->hdc);
  return TRUE;
}

// A canvas window gets a painter on its image, so the drawing outlasts the call. Other windows get
// a context that draws nowhere.
HDC GetDC(HWND window) {
  WindowRecord* record = FindWindow(window);
  if (!record || !record->widget) return 0;
  QImage* image = CanvasOf(*record);
  if (!image) return NewContext(window, nullptr, nullptr);
  // Must come before the painter is opened, since it replaces the image the painter would be
  // drawing on.
  if (image->size() != record->widget->size()) EraseCanvas(*record);
  return NewContext(window, nullptr, std::make_unique<QPainter>(image));
}

// The context goes first, which ends its painter; the update then schedules the paint that brings
// the canvas image to the screen.
int ReleaseDC(HWND window, HDC dc) {
  const DeviceContext* context = FindContext(dc);
  if (!context) return 0;
  ReleaseContext(dc);
  if (WindowRecord* record = FindWindow(window)) {
    if (record->hasCanvas && record->widget) record->widget->update();
  }
  return 1;
}

HGDIOBJ GetStockObject(int object) {
  InitStockObjects();
  // Object n has handle n + 1, so 0 to 30 fit below the first created handle, 32. Numbers in that
  // range with no stock object give 0 through the lookup below.
  if (object < 0 || object + 1 >= kFirstCreated) return 0;
  const HGDIOBJ stock(static_cast<std::uint16_t>(object + 1));
  return FindObject(stock) ? stock : 0;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  InitStockObjects();
  return HBRUSH(gObjects.Add(GdiObject{false, ObjectKind::Brush, false,
                                       QColorOf(color)}));
}

// The object's kind decides whether it replaces the brush or the pen. The old handle is returned
// so the caller can select it again later.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* context = FindContext(dc);
  const GdiObject* selected = FindObject(object);
  if (!context || !selected) return 0;
  HGDIOBJ& slot = selected->kind == ObjectKind::Brush ? context->brush : context->pen;
  const HGDIOBJ previous = slot;
  slot = object;
  return previous;
}

BOOL GdiFlush() {
  layer::AwaitWindowSystem();
  return TRUE;
}

// Deleting a stock object reports success but keeps it, because new contexts start out with stock
// handles.
BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* found = FindObject(object);
  if (!found) return FALSE;
  if (!found->stock) gObjects.Remove(object);
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* context = FindContext(dc);
  if (!context) return FALSE;
  // Far beyond any device; keeps the edge arithmetic below from overflowing.
  constexpr int kFar = 1 << 24;
  left = std::clamp(left, -kFar, kFar);
  top = std::clamp(top, -kFar, kFar);
  right = std::clamp(right, -kFar, kFar);
  bottom = std::clamp(bottom, -kFar, kFar);
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // The call was valid, there is just nowhere to draw.
  if (!context->painter) return TRUE;
  QPainter& painter = *context->painter;
  const GdiObject* brush = FindObject(context->brush);
  const GdiObject* pen = FindObject(context->pen);
  const bool hasBrush = brush && !brush->isNull;
  const bool hasPen = pen && !pen->isNull;
  // Pixel spans [x0, x1) x [y0, y1); empty spans draw nothing.
  const auto fill = [&](int x0, int y0, int x1, int y1, const QColor& color) {
    if (x1 > x0 && y1 > y0) painter.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), color);
  };
  // The pen's frame lies inside the half-open box: for 0, 0, 10, 10 it covers rows and columns 0
  // and 9, and the brush fills 1 to 8. A null brush leaves the inside untouched.
  if (hasPen) {
    if (hasBrush) fill(left + 1, top + 1, right - 1, bottom - 1, brush->color);
    fill(left, top, right, top + 1, pen->color);
    fill(left, bottom - 1, right, bottom, pen->color);
    fill(left, top, left + 1, bottom, pen->color);
    fill(right - 1, top, right, bottom, pen->color);
  } else if (hasBrush) {
    // Without a pen the fill stops one pixel short at the right and bottom: 0, 0, 10, 10 fills 9 x
    // 9 pixels.
    fill(left, top, right - 1, bottom - 1, brush->color);
  }
  return TRUE;
}

// Takes uncompressed 24-bit rows and returns 0 for other formats or empty input. When nothing is
// visible it still returns scanLines, so the caller can't tell hidden from drawn. The work is to
// find which memory rows fall in the visible area and draw only those.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT) {
  DeviceContext* context = FindContext(dc);
  if (!context || !bits || !info) return 0;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  if (header.biBitCount != 24 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
      header.biHeight == 0 || width == 0 || height == 0 || scanLines == 0) {
    return 0;
  }
  if (!context->painter) return static_cast<int>(scanLines);
  const bool bottomUp = header.biHeight > 0;
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16.
  const qsizetype stride = (static_cast<qsizetype>(header.biWidth) * 3 + 3) / 4 * 4;
  // A view over the caller's rows, no copy: memory row m is scan line
  // startScan + m, counted from the bottom in a bottom-up bitmap.
  const QImage rows(static_cast<const uchar*>(bits), header.biWidth, static_cast<int>(scanLines),
                    stride, QImage::Format_BGR888);
  QPainter& painter = *context->painter;
  const QRect target(xDest, yDest, static_cast<int>(std::min<DWORD>(width, 0x7FFFFFFF)),
                     static_cast<int>(std::min<DWORD>(height, 0x7FFFFFFF)));
  const QRect visible = ReachablePart(painter, context->paintRegion, target);
  if (visible.isEmpty()) return static_cast<int>(scanLines);

  // Device column of image column c: xDest - xSrc + c. Device row of memory
  // row m: top + ySrc + height - 1 - (startScan + m) bottom-up, or
  // yDest - ySrc + startScan + m top-down.
  const int columnShift = xDest - xSrc;
  // Goes from device columns back to image columns: with xDest 10 and xSrc 2 the shift is 8, so
  // device column 15 reads image column 7.
  QRect source(visible.left() - columnShift, 0, visible.width(), 0);
  int firstRow = 0;
  int lastRow = 0;
  if (bottomUp) {
    // Bottom-up rows run against device rows, so the lowest visible row gives the first memory
    // row. With yDest, ySrc and startScan 0 and height 100, base is 99, and device rows 10 to 19
    // read memory rows 80 to 89.
    const int base = yDest + ySrc + static_cast<int>(height) - 1 - static_cast<int>(startScan);
    firstRow = base - visible.bottom();
    lastRow = base - visible.top();
  } else {
    const int base = yDest - ySrc + static_cast<int>(startScan);
    firstRow = visible.top() - base;
    lastRow = visible.bottom() - base;
  }
  source.setTop(firstRow);
  source.setBottom(lastRow);
  // Keeps the read inside the rows the caller supplied; a block of scan lines may cover just part
  // of the target.
  source &= rows.rect();
  if (source.isEmpty()) return static_cast<int>(scanLines);

  painter.save();
  // Set before the translate and flip below, because the visible rectangle is in untransformed
  // coordinates.
  painter.setClipRect(visible, Qt::IntersectClip);
  if (bottomUp) {
    // One more than the base above, because the flip mirrors pixel edges and not pixel numbers:
    // with 100, row 0 spans 0 to 1 and lands on 99 to 100, which is device row 99.
    const int base = yDest + ySrc + static_cast<int>(height) - static_cast<int>(startScan);
    painter.translate(columnShift, base);
    painter.scale(1, -1);
  } else {
    painter.translate(columnShift, yDest - ySrc + static_cast<int>(startScan));
  }
  // The transform does all the placing, so the piece is drawn at its own position within the rows.
  painter.drawImage(source.topLeft(), rows, source);
  painter.restore();
  return static_cast<int>(scanLines);
}
