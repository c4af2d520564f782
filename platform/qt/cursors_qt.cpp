// Cursors on Qt: the wait cursor shows over the whole application while it is
// current (the render pass sets it around work that holds up the loop).
#include <QApplication>
#include <QCursor>

#include "platform/cursors.h"
#include "platform/qt/start.h"

namespace {

constexpr HCURSOR kArrow{1};
constexpr HCURSOR kWait{2};
HCURSOR gCurrent = kArrow;
int gShowCount = 0;
bool gOverriding = false;

HCURSOR Load(HINSTANCE, LPCSTR name) {
  const auto id = reinterpret_cast<std::uintptr_t>(name);
  if (id == reinterpret_cast<std::uintptr_t>(IDC_WAIT)) return kWait;
  if (id == reinterpret_cast<std::uintptr_t>(IDC_ARROW)) return kArrow;
  return 0;
}

void Apply() {
  const bool wantWait = gCurrent == kWait;
  const bool wantBlank = gShowCount < 0;
  if (gOverriding) {
    QApplication::restoreOverrideCursor();
    gOverriding = false;
  }
  if (wantWait || wantBlank) {
    QApplication::setOverrideCursor(QCursor(wantBlank ? Qt::BlankCursor : Qt::WaitCursor));
    gOverriding = true;
  }
}

HCURSOR Set(HCURSOR cursor) {
  const HCURSOR previous = gCurrent;
  gCurrent = cursor;
  if (cursor != previous) Apply();
  return previous;
}

int Show(BOOL show) {
  const bool wasHidden = gShowCount < 0;
  gShowCount += show ? 1 : -1;
  if ((gShowCount < 0) != wasHidden) Apply();
  return gShowCount;
}

const CursorCalls kQtCursors = {Load, Set, Show};

}  // namespace

namespace layer {
void InstallCursors() { SetCursorCalls(&kQtCursors); }
void PrepareWaitCursor() {
  // Qt reads a cursor's images from the theme the first time a window shows
  // it, a couple of milliseconds, inside the first render if nothing read
  // them before. Shown and taken back in one go, it is read without being
  // seen.
  static bool prepared = false;
  if (prepared || gOverriding) return;
  prepared = true;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  QApplication::restoreOverrideCursor();
}
bool WaitCursorShown() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor && cursor->shape() == Qt::WaitCursor;
}
}  // namespace layer
