// Test-only: a bare canvas control, made the way the dialog builder makes its
// static controls, on a top-level window's client area.
#include "platform/qt/inspect/inspect_canvas.h"

#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"

using namespace layer;

HWND CreateCanvasControl(HWND parent, int x, int y, int width, int height) {
  const WindowRecord* host = FindWindow(parent);
  if (!host || !host->widget || width < 0 || height < 0) return 0;
  QWidget* area = host->client ? host->client.data() : host->widget.data();
  const DWORD style = WS_CHILD | WS_VISIBLE | SS_CENTER;
  auto* canvas = new CanvasWidget(area, style);
  canvas->setGeometry(x, y, width, height);
  WindowRecord record;
  record.kind = WindowKind::Control;
  record.widget = canvas;
  record.parent = parent;
  record.className = "STATIC";
  record.style = style;
  record.hasCanvas = true;
  const HWND control = AddWindow(record);
  if (!control) {
    delete canvas;
    return 0;
  }
  canvas->show();
  return control;
}
