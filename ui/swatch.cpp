#include "ui/swatch.h"

#include "image/extended.h"
#include "platform/gdi.h"
#include "platform/windowing.h"
#include "ui/color_pick.h"

namespace {

std::uint8_t StepChannel(std::uint8_t lo, std::uint8_t hi, int step) {
  const Extended share = static_cast<Extended>(step) / kSwatchSteps;
  const Extended value = static_cast<Extended>(int{hi} - int{lo}) * share + lo;
  // Truncated toward zero; the low 8 bits are the channel, never clamped.
  return static_cast<std::uint8_t>(static_cast<int>(value));
}

void FillWithBrush(HDC dc, COLORREF color, int left, int top, int right, int bottom) {
  const HBRUSH brush = CreateSolidBrush(color);
  const HGDIOBJ kept = SelectObject(dc, brush);
  Rectangle(dc, left, top, right, bottom);
  SelectObject(dc, kept);
  DeleteObject(brush);
}

}  // namespace

Rgb SwatchStepColor(Rgb lo, Rgb hi, int step) {
  return Rgb{StepChannel(lo.red, hi.red, step), StepChannel(lo.green, hi.green, step),
             StepChannel(lo.blue, hi.blue, step)};
}

// Plain int arithmetic: it equals the old 16-bit arithmetic for every width up
// to 1718 pixels and stays right for wider controls, where 16 bits would wrap.
int SwatchStepLeft(int left, int width, int step) {
  return left + kSwatchBlockWidth + ((step - 1) * (width - 2 * kSwatchBlockWidth)) / kSwatchSteps;
}
int SwatchStepRight(int left, int width, int step) {
  return left + kSwatchBlockWidth + 1 + (step * (width - 2 * kSwatchBlockWidth)) / kSwatchSteps;
}

void PaintSwatch(HWND control, int index) {
  const Rgb lo = boundaryTable.records[index].rgbLo;
  const Rgb hi = boundaryTable.records[index].rgbHi;
  // Let the control repaint itself first, so nothing old shows through.
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
  RECT client{};
  GetClientRect(control, &client);
  const int width = client.right - client.left;
  const HDC dc = GetDC(control);
  // The end blocks keep the default pen's black outline; the steps have none.
  FillWithBrush(dc, RgbToColorref(lo), client.left, client.top, client.left + kSwatchBlockWidth,
                client.bottom);
  FillWithBrush(dc, RgbToColorref(hi), client.right - kSwatchBlockWidth, client.top, client.right,
                client.bottom);
  SelectObject(dc, GetStockObject(NULL_PEN));
  for (int step = 1; step <= kSwatchSteps; ++step) {
    FillWithBrush(dc, RgbToColorref(SwatchStepColor(lo, hi, step)),
                  SwatchStepLeft(client.left, width, step), client.top,
                  SwatchStepRight(client.left, width, step), client.bottom);
  }
  ReleaseDC(control, dc);
}
