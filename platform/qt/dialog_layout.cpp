/*
 * Turns a dialog template into pixel rectangles in two passes. The first pass converts each
 * control's size from dialog units, compares it with what TextNeeds asks for and keeps the largest
 * ratio as the scale factor. The second pass applies that one factor to the edges of the controls
 * and to the dialog's own size and origin, so proportions stay as in the template. The font passed
 * in should be the one the controls will draw with, since both the base units and the text sizes
 * are measured from it.
 */
#include "platform/qt/dialog_layout.h"

#include <QFontMetrics>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace layer {
namespace {

// A class name can be a small integer disguised as a pointer, so it is tested before strcasecmp
// reads it as a string.
bool IsClass(LPCSTR className, const char* name) {
  return className && !IS_INTRESOURCE(className) && strcasecmp(className, name) == 0;
}

struct BaseUnits {
  double x;
  double y;
};

BaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetricsF metrics(font);
  // Average letter width over the 52 letters: 364 pixels gives 7. The floor of 1 below keeps a
  // tiny font from turning sizes into zero.
  const double average =
      metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
  return BaseUnits{std::max(1.0, std::round(average)), std::max(1.0, std::ceil(metrics.height()))};
}

}  // namespace

QSize TextNeeds(const DialogItemTemplate& item, const QFont& font, const QStyle* style) {
  const QFontMetrics metrics(font);
  const QString text = item.text && !IS_INTRESOURCE(item.text) ? QString::fromLocal8Bit(item.text)
                                                               : QString();
  // The '&' marks a shortcut letter and is not drawn, so "&Open" is measured as "Open".
  const int textWidth = metrics.horizontalAdvance(QString(text).remove('&'));
  const int textHeight = metrics.height();
  const DWORD type = item.style & 0x0F;
  if (IsClass(item.className, "BUTTON") && type == BS_GROUPBOX) {
    return text.isEmpty() ? QSize(0, 0) : QSize(textWidth + 16, textHeight);
  }
  if (IsClass(item.className, "BUTTON") && type == BS_RADIOBUTTON) {
    const int indicator = style ? style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) : 13;
    const int indicatorHeight =
        style ? style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight) : 13;
    const int spacing = style ? style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) : 4;
    return QSize(indicator + spacing + textWidth + 2, std::max(indicatorHeight, textHeight));
  }
  if (IsClass(item.className, "BUTTON")) {
    const int margin = style ? style->pixelMetric(QStyle::PM_ButtonMargin) : 6;
    const int frame = style ? style->pixelMetric(QStyle::PM_DefaultFrameWidth) : 2;
    return QSize(textWidth + margin + 2 * frame, textHeight + 2 * frame);
  }
  if (text.isEmpty()) return QSize(0, 0);
  return QSize(textWidth, textHeight);
}

DialogLayout LayOutDialog(const DialogTemplate& source, const QFont& font, const QStyle* style) {
  const BaseUnits units = BaseUnitsOf(font);
  const auto toX = [&](int du) { return du * units.x / 4.0; };
  const auto toY = [&](int du) { return du * units.y / 8.0; };

  DialogLayout layout;
  for (std::size_t i = 0; i < source.count; ++i) {
    const DialogItemTemplate& item = source.items[i];
    const QSize needs = TextNeeds(item, font, style);
    const double width = toX(item.cx);
    const double height = toY(item.cy);
    // The factor starts at 1.0, so the layout can grow but not shrink. With a base unit of 6, a
    // control 40 units wide gets 60 pixels; text needing 75 raises the factor to 1.25. Zero-sized
    // controls are skipped, which also avoids dividing by zero.
    if (needs.width() > 0 && width > 0) layout.factor = std::max(layout.factor, needs.width() / width);
    if (needs.height() > 0 && height > 0) {
      layout.factor = std::max(layout.factor, needs.height() / height);
    }
  }
  // The cap stops one very small control from blowing up the whole dialog; past it, text may not
  // fit.
  layout.factor = std::min(layout.factor, 8.0);
  const double f = layout.factor;
  const auto px = [&](double value) { return static_cast<int>(std::lround(value * f)); };
  for (std::size_t i = 0; i < source.count; ++i) {
    const DialogItemTemplate& item = source.items[i];
    const int left = px(toX(item.x));
    const int top = px(toY(item.y));
    // Edges are rounded, not widths, so neighbours meet exactly. With a base unit of 7 and factor
    // 1, x = 2 and cx = 1 give edges 3.5 and 5.25, rounded to 4 and 5; rounding the width 1.75 to
    // 2 would overlap the control that starts at 5.
    const int right = px(toX(item.x + item.cx));
    const int bottom = px(toY(item.y + item.cy));
    layout.items.push_back(QRect(left, top, std::max(0, right - left), std::max(0, bottom - top)));
  }
  layout.size = QSize(px(toX(source.cx)), px(toY(source.cy)));
  layout.origin = QPoint(px(toX(source.x)), px(toY(source.y)));
  return layout;
}

}  // namespace layer
