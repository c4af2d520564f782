// StretchDIBits: only the part of the destination that the paint needs is
// computed from the caller's block, into an image the size of that part.
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "platform/gdi.h"
#include "platform/qt/layer.h"
#include "platform/stretch.h"
#include "platform/stretch_pixels.h"

using namespace layer;

// Takes only uncompressed 24-bit pictures and positive sizes, so there is no mirroring. Returns
// the number of source rows, or 0 when the arguments are refused.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                  UINT colorUse, DWORD) {
  if (!bits || !info) return 0;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  if (header.biBitCount != 24 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
      header.biHeight == 0 || destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 ||
      srcHeight <= 0) {
    return 0;
  }
  const int pictureWidth = header.biWidth;
  const int pictureHeight = std::abs(header.biHeight);
  const bool bottomUp = header.biHeight > 0;
  // Written as a subtraction because xSrc + srcWidth could overflow; the picture's size less a
  // start that is not negative cannot.
  if (xSrc < 0 || ySrc < 0 || srcWidth > pictureWidth - xSrc || srcHeight > pictureHeight - ySrc) {
    return 0;
  }
  // Without scaling the plain copy does the work, and its result is turned into this function's
  // row count.
  if (destWidth == srcWidth && destHeight == srcHeight) {
    return SetDIBitsToDevice(dc, xDest, yDest, static_cast<DWORD>(destWidth),
                             static_cast<DWORD>(destHeight), xSrc, ySrc, 0,
                             static_cast<UINT>(pictureHeight), bits, info, colorUse)
               ? srcHeight
               : 0;
  }
  QRect paintRegion;
  QPainter* painter = PainterOf(dc, &paintRegion);
  // With nothing to paint on, or nothing visible, the call still counts as done.
  if (!painter) return srcHeight;
  const QRect visible =
      ReachablePart(*painter, paintRegion, QRect(xDest, yDest, destWidth, destHeight));
  if (visible.isEmpty()) return srcHeight;

  // Rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes, and (15 + 3) / 4 * 4
  // gives 16.
  const PixelRows rows{static_cast<const std::uint8_t*>(bits), pictureWidth, pictureHeight,
                       (static_cast<std::size_t>(pictureWidth) * 3 + 3) / 4 * 4, bottomUp};
  // StretchPixels gets the source's first row counted from the top, while ySrc counts from the
  // bottom in a bottom-up picture: with 100 rows, ySrc 10 and srcHeight 30, it is 60. The last
  // four values place the visible part inside the whole destination, so the scale stays that of
  // the full stretch.
  const StretchArea area{xSrc,
                         bottomUp ? pictureHeight - ySrc - srcHeight : ySrc,
                         srcWidth,
                         srcHeight,
                         destWidth,
                         destHeight,
                         visible.left() - xDest,
                         visible.top() - yDest,
                         visible.width(),
                         visible.height()};
  QImage part(visible.size(), QImage::Format_RGB32);
  // The row length is passed in pixels, hence the division by the 4 bytes of an RGB32 pixel.
  StretchPixels(rows, area, reinterpret_cast<std::uint32_t*>(part.bits()),
                static_cast<std::size_t>(part.bytesPerLine()) / 4, 0);
  painter->drawImage(visible.topLeft(), part);
  return srcHeight;
}
