// A control's tooltip is Qt's own.
#include "platform/qt/layer.h"
#include "platform/tooltips.h"

BOOL SetControlToolTip(HWND control, LPCSTR text) {
  layer::WindowRecord* record = layer::FindWindow(control);
  if (!record || !record->widget) return FALSE;
  record->widget->setToolTip(layer::FromText(text));
  return TRUE;
}
