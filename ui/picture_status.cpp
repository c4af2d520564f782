/*
 * Describes the picture pixel under the mouse in one line of text and shows it in a status window.
 * Mouse moves in the main window reach ShowStatusAt, which maps the client point to a pixel and
 * sends on what PixelStatusText makes of it; while the line is hidden, it returns before any
 * lookup.
 */
#include "ui/picture_status.h"

#include <cstdio>

#include "image/dwell_record.h"
#include "image/picture.h"
#include "model/boundary_table.h"
#include "model/c_numeric_locale.h"
#include "platform/status_line.h"
#include "platform/windowing.h"
#include "ui/boundary_editor.h"
#include "ui/command_ids.h"
#include "ui/picture_view.h"

bool statusLineShown = false;

namespace {

HWND statusWindow = 0;

void SetStatusText(const std::string& text) {
  if (statusWindow) SendMessage(statusWindow, SB_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

void SetStatusLineShown(HWND window, bool shown) {
  // The window is made at the first showing and afterwards only hidden and shown. IsWindow also
  // catches a handle left from a window since destroyed.
  if (shown && !IsWindow(statusWindow)) {
    statusWindow = CreateStatusWindow(WS_CHILD, "", window, IDC_STATUSLINE);
  }
  statusLineShown = shown;
  if (statusWindow) ShowWindow(statusWindow, shown ? SW_SHOW : SW_HIDE);
}

std::string PixelStatusText(int x, int y) {
  const std::int32_t dwell = DwellAtPixel(x, y);
  const int record = RecordOfDwell(boundaryTable, picture.pixelCount, dwell);
  char recordText[96];
  if (record < 0) {
    std::snprintf(recordText, sizeof recordText, "black (no closing record at 1.00)");
  } else {
    std::snprintf(recordText, sizeof recordText, "record %d (%s)%s", record,
                  BoundaryLabel(boundaryTable.records[record].fraction).c_str(),
                  record == boundaryTable.last ? ", the closing record" : "");
  }
  // A count of zero gives 0 instead of a division by zero; a dwell of 120 in 480 pixels gives
  // 0.2500.
  const double share = picture.pixelCount ? static_cast<double>(dwell) / picture.pixelCount : 0.0;
  // Must come before the snprintf below, whose %.4f takes its decimal mark from the locale.
  const ScopedCNumeric pointNotComma;
  char text[256];
  std::snprintf(text, sizeof text, "x %d, y %d   dwell %d = %.4f of %u pixels   %s", x, y, dwell,
                share, static_cast<unsigned>(picture.pixelCount), recordText);
  return text;
}

void ShowStatusAt(HWND, int clientX, int clientY) {
  if (!statusLineShown || !picture.dwells) return;
  int x = 0, y = 0;
  if (!PicturePixelAt(clientX, clientY, &x, &y)) {
    // Off the picture the text is cleared, or it would go on describing the last pixel.
    SetStatusText("");
    return;
  }
  SetStatusText(PixelStatusText(x, y));
}
