/*
 * Records edits of boundaryTable in tableHistory and refreshes what shows the table. Commit, undo
 * and redo refresh only when the history call reports a change; the gradient view is then
 * refreshed first, and the picture is rendered again only with live preview on, pixels present and
 * a main window.
 */
#include "ui/table_changes.h"

#include "image/picture.h"
#include "model/table_history.h"
#include "platform/windowing.h"
#include "ui/gradient_view.h"
#include "ui/picture_view.h"

bool livePreview = false;
HWND mainWindow = 0;

namespace {

// The gradient view shows every change at once, live preview or not.
void ShowTableNow() {
  RefreshGradientView();
  PreviewTableChange();
}

}  // namespace

void PreviewTableChange() {
  if (!livePreview || !picture.pixels || !IsWindow(mainWindow)) return;
  RenderShowingRowsInView(mainWindow, FALSE);
}

bool CommitTableChange(const BoundaryTable& before) {
  if (!RecordTableChange(tableHistory, before, boundaryTable)) return false;
  ShowTableNow();
  return true;
}

bool ApplyTableChange(void (*change)(BoundaryTable&, void*), void* context) {
  const BoundaryTable before = boundaryTable;
  change(boundaryTable, context);
  return CommitTableChange(before);
}

bool UndoTable() {
  if (!UndoTableChange(tableHistory, boundaryTable)) return false;
  ShowTableNow();
  return true;
}

bool RedoTable() {
  if (!RedoTableChange(tableHistory, boundaryTable)) return false;
  ShowTableNow();
  return true;
}

void SetLivePreview(bool on) {
  livePreview = on;
  // When turned off, this refreshes just the gradient view, since PreviewTableChange returns at
  // once.
  ShowTableNow();
}
