// The inside of a top-level frame: the menu bar on top, the status line at
// the bottom, the scroll bars along the client area's right and bottom edges.
#include <QMenuBar>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"

namespace layer {
namespace {

// Tests for an explicit hide and not isVisible(), which is false for children until the frame
// itself is on screen and would spoil the first layout.
bool Shown(const QWidget* widget) { return widget && !widget->isHidden(); }

int StatusHeight(const FrameWidget& frame) {
  return Shown(frame.statusLine) ? frame.statusLine->sizeHint().height() : 0;
}

// Bar 0 is horizontal and takes up height; bar 1 is vertical and takes up width. A hidden or
// absent bar takes nothing.
int ScrollBarExtent(const FrameWidget& frame, int bar) {
  const QScrollBar* scrollBar = frame.scrollBars[bar];
  if (!Shown(scrollBar)) return 0;
  return bar == 0 ? scrollBar->sizeHint().height() : scrollBar->sizeHint().width();
}

}  // namespace

QSize InnerSize(const FrameWidget& frame) {
  return QSize(frame.width(), std::max(0, frame.height() - frame.BarHeight(frame.width())));
}

// An inner area of 400 x 300 with a status line of 20 and two bars of 16 leaves 384 x 264. A frame
// too small for its parts gives 0, not a negative size.
QSize ClientAreaSize(const FrameWidget& frame) {
  const QSize inner = InnerSize(frame);
  return QSize(std::max(0, inner.width() - ScrollBarExtent(frame, 1)),
               std::max(0, inner.height() - StatusHeight(frame) - ScrollBarExtent(frame, 0)));
}

// Uses the same sizes as ClientAreaSize, so the parts meet without gaps. With a menu bar of 24 and
// the numbers above, the horizontal bar starts at 288 and the status line at 304. The client
// widget must exist; the other parts may be missing.
void LayOutFrame(FrameWidget& frame) {
  const int barHeight = frame.BarHeight(frame.width());
  if (frame.bar) frame.bar->setGeometry(0, 0, frame.width(), barHeight);
  const QSize inner = InnerSize(frame);
  const QSize client = ClientAreaSize(frame);
  frame.client->setGeometry(0, barHeight, client.width(), client.height());
  if (Shown(frame.scrollBars[0])) {
    frame.scrollBars[0]->setGeometry(0, barHeight + client.height(), client.width(),
                                     ScrollBarExtent(frame, 0));
  }
  if (Shown(frame.scrollBars[1])) {
    frame.scrollBars[1]->setGeometry(client.width(), barHeight, ScrollBarExtent(frame, 1),
                                     client.height());
  }
  if (Shown(frame.statusLine)) {
    const int height = StatusHeight(frame);
    frame.statusLine->setGeometry(0, barHeight + inner.height() - height, inner.width(), height);
  }
}

double DeviceScale(const QWidget* widget) {
  const double scale = widget ? widget->devicePixelRatioF() : 1.0;
  return scale > 0 ? scale : 1.0;
}

QSize ToDevice(QSize logical, double scale) {
  return QSize(qRound(logical.width() * scale), qRound(logical.height() * scale));
}
// Rounds outwards so no touched pixel is lost: at scale 1.5, x = 1 with width 1 covers 1.5 to 3
// and becomes x = 1 with width 2.
QRect ToDevice(QRect logical, double scale) {
  if (scale == 1.0) return logical;
  return QRectF(logical.x() * scale, logical.y() * scale, logical.width() * scale,
                logical.height() * scale)
      .toAlignedRect();
}
// Rounds up so the logical size covers all device pixels: 101 at scale 1.25 is 80.8 and gives 81.
QSize ToLogical(QSize device, double scale) {
  return QSize(static_cast<int>(std::ceil(device.width() / scale)),
               static_cast<int>(std::ceil(device.height() / scale)));
}
QRect ToLogical(QRect device, double scale) {
  if (scale == 1.0) return device;
  return QRectF(device.x() / scale, device.y() / scale, device.width() / scale,
                device.height() / scale)
      .toAlignedRect();
}

// Rounds as ToDevice does for sizes. ReachablePart cuts its target to this rectangle.
QRect DeviceRect(const QPaintDevice& device) {
  const double scale = device.devicePixelRatioF();
  return QRect(0, 0, qRound(device.width() * scale), qRound(device.height() * scale));
}

}  // namespace layer
