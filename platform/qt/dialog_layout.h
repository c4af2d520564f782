// Where a dialog template's controls go, in pixels: dialog units taken with
// the font's base units, then the whole template scaled by one factor, the
// smallest at which every control's text fits.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include <vector>

#include "platform/resources.h"

class QStyle;

namespace layer {

struct DialogLayout {
  QSize size;                // the dialog's client area
  QPoint origin;             // its position from the owner's client origin
  std::vector<QRect> items;  // one per template item, in order
  double factor = 1.0;
};

DialogLayout LayOutDialog(const DialogTemplate& source, const QFont& font, const QStyle* style);
// The size a control's text needs, for the checks above and for the tests.
QSize TextNeeds(const DialogItemTemplate& item, const QFont& font, const QStyle* style);

}  // namespace layer
