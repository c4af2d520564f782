/*
 * Runs the gradient view's window: it shows the boundary table, lets mouse, menu and keys change
 * it, and marks the value under the picture's pointer. GRADIENTVIEWPROC hands messages to handlers
 * that work on shared state: gradientView, boundaryTable, selectedBoundary and picture. An edit
 * copies the table first, changes it in place and gives the copy to CommitTableChange; a drag also
 * previews its moves on the way. Redraw paints into view.pixels, and OnPaint only copies that
 * block to the screen, so a change of state shows only after a Redraw.
 */
#include "ui/gradient_view.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "image/bitmap_headers.h"
#include "image/picture.h"
#include "image/spread_by_picture.h"
#include "model/band_split.h"
#include "model/boundary_move.h"
#include "model/message_texts.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/menus.h"
#include "platform/message_box.h"
#include "platform/pointer.h"
#include "platform/screen.h"
#include "platform/windowing.h"
#include "ui/boundary_editor.h"
#include "ui/color_pick.h"
#include "ui/command_ids.h"
#include "ui/main_window.h"
#include "ui/table_changes.h"

// The values go by position, so a member inserted or moved in the struct needs this list changed
// with it.
GradientView gradientView = {0, {}, {}, nullptr, nullptr, 0, false, -1, 0, 0, nullptr, -1, false,
                             false, 0, 0, false, {}};

namespace {

// Read afresh at each call, because inserts and deletes can change the number of records.
int Last() { return std::clamp<int>(boundaryTable.last, 0, kBoundaryCapacity - 1); }

GradientMarks MarksNow() {
  GradientMarks marks;
  marks.selected = selectedBoundary;
  // selectedBoundary may lie on either side of selectionEnd: with the end at 5, a Shift press on 2
  // gives the run 2 to 5. If either is -1, rangeFirst is -1 and DrawHandles ignores the run.
  marks.rangeFirst = std::min<int>(selectedBoundary, gradientView.selectionEnd);
  marks.rangeLast = std::max<int>(selectedBoundary, gradientView.selectionEnd);
  marks.pointerColumn = gradientView.pointerColumn;
  marks.pointerInside = gradientView.pointerInside;
  marks.logScale = gradientView.logScale;
  return marks;
}

// The caption names the selected boundary and where it stands, so that a
// drag can be stopped on the fraction wanted.
void ShowSelectionInCaption() {
  GradientView& view = gradientView;
  char caption[96];
  if (selectedBoundary >= 0 && selectedBoundary <= Last()) {
    std::snprintf(caption, sizeof caption, "%s - boundary %d at %.3f", kGradientCaption,
                  static_cast<int>(selectedBoundary),
                  static_cast<double>(boundaryTable.records[selectedBoundary].fraction));
  } else {
    std::snprintf(caption, sizeof caption, "%s", kGradientCaption);
  }
  // Redraw comes here for each move of a drag or pointer mark; comparing with the stored text
  // avoids setting the same title again.
  if (view.caption == caption) return;
  view.caption = caption;
  SetWindowText(view.window, caption);
}

// Does nothing without a window, so callers need not ask whether the view is open. The pixel block
// is allocated again only when the layout's size has changed.
void Redraw() {
  GradientView& view = gradientView;
  if (!IsWindow(view.window)) return;
  ShowSelectionInCaption();
  if (view.pixels.width != view.layout.width || view.pixels.height != view.layout.height)
    SizeViewPixels(&view.pixels, view.layout.width, view.layout.height);
  DrawGradientView(view.pixels, view.layout, boundaryTable, picture.pixelCount,
                   view.histogram.get(), MarksNow());
  // FALSE skips erasing the background: the block covers the whole client area, and erasing first
  // would flicker.
  InvalidateRect(view.window, nullptr, FALSE);
}

void TakeHistogramOnce() {
  GradientView& view = gradientView;
  // Counts again only when picture.dwells is another pointer than the one last counted. A null
  // pointer is counted as 0 pixels.
  if (view.histogram && view.histogramOf == picture.dwells) return;
  if (!view.histogram) view.histogram = std::make_unique<PictureHistogram>();
  TakePictureHistogram(picture.dwells, picture.dwells ? picture.pixelCount : 0, view.histogram.get());
  view.histogramOf = picture.dwells;
}

void Select(int record, bool extend) {
  selectedBoundary = static_cast<std::int16_t>(record);
  // An extending press leaves selectionEnd where it was, as the fixed end of the run; any other
  // selection moves both ends to the record.
  if (!extend) gradientView.selectionEnd = record;
}

// ---- the mouse -------------------------------------------------------------

void OnPress(HWND window, int x, int y, WPARAM keys) {
  GradientView& view = gradientView;
  const GradientHit hit = HitGradientView(view.layout, boundaryTable, x, y);
  if (hit.part == GradientPart::kNothing) return;
  Select(hit.record, (keys & MK_SHIFT) != 0);
  // The first and the closing record can be selected but not dragged.
  if (hit.part == GradientPart::kHandle && hit.record > 0 && hit.record < Last()) {
    view.dragRecord = hit.record;
    view.dragStartX = x;
    view.dragStartThousandths = NearestThousandth(boundaryTable.records[hit.record].fraction);
    // Copied before the first move, since EndDrag needs the table as it was at the press.
    view.dragBefore = std::make_unique<BoundaryTable>(boundaryTable);
    // With the capture the drag goes on when the pointer leaves the window, and the button's
    // release still arrives here.
    SetCapture(window);
  }
  Redraw();
}

void OnDrag(int x) {
  GradientView& view = gradientView;
  if (view.dragRecord < 0) return;
  const Boundary was = boundaryTable.records[view.dragRecord];
  // The target is worked out from the press, not from the last move, so rounding does not add up
  // and going back to dragStartX asks for the starting thousandth again.
  MoveBoundaryTo(boundaryTable, view.dragRecord,
                 DraggedThousandths(view.layout, view.dragStartThousandths, x - view.dragStartX),
                 picture.pixelCount);
  const Boundary& now = boundaryTable.records[view.dragRecord];
  // Many mouse moves change nothing, such as those that round to the same thousandth; they cost no
  // redraw or preview.
  if (now.fraction == was.fraction && now.threshold == was.threshold) return;
  Redraw();
  // Paints at once, because WM_PAINT otherwise waits until the queue holds no more mouse messages.
  UpdateWindow(view.window);
  PreviewTableChange();
}

// The whole drag is one undo step, however many moves it took.
void EndDrag() {
  GradientView& view = gradientView;
  if (view.dragRecord < 0) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED and so enters EndDrag again; that
  // inner call must return at the test above, or the drag would be committed twice.
  view.dragRecord = -1;
  const std::unique_ptr<BoundaryTable> before = std::move(view.dragBefore);
  if (GetCapture() == view.window) ReleaseCapture();
  if (before) CommitTableChange(*before);
  Redraw();
}

// Either end of a band: its rgbLo in the left half, its rgbHi in the right;
// a handle or the closing block: that record's rgbLo.
void OnDoubleClick(HWND window, int x, int y) {
  const GradientHit hit = HitGradientView(gradientView.layout, boundaryTable, x, y);
  if (hit.part == GradientPart::kNothing) return;
  // Taken before PickColor gets the color inside boundaryTable, since record refers to the live
  // table and not to a copy.
  const BoundaryTable before = boundaryTable;
  Boundary& record = boundaryTable.records[hit.record];
  const bool upper = hit.part == GradientPart::kBand && hit.upperEnd;
  Select(hit.record, false);
  PickColor(upper ? record.rgbHi : record.rgbLo, window);
  if (!upper) SyncClosingColor(boundaryTable, static_cast<std::int16_t>(hit.record));
  CommitTableChange(before);
  Redraw();
}

void OnContextMenu(HWND window, int x, int y) {
  GradientView& view = gradientView;
  // Keeps the point in client coordinates for InsertTarget and DeleteTarget. It outlives this
  // function because the chosen command is handled later; OnCommand clears it.
  view.contextPending = true;
  view.contextX = x;
  view.contextY = y;
  POINT at{x, y};
  ClientToScreen(window, &at);
  // WM_INITMENUPOPUP arrives while TrackPopupMenu runs. This flag tells OnInitMenuPopup to keep
  // the point instead of taking the popup for one opened from the menu bar.
  view.openingContext = true;
  TrackPopupMenu(GetSubMenu(GetMenu(window), kGradientBoundaryPopup),
                 TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
  view.openingContext = false;
}

// ---- the commands ------------------------------------------------------------

// The band an insert goes into and where: at the context menu's point, or
// in the middle of the selected band.
bool InsertTarget(int* band, int* thousandths) {
  const GradientView& view = gradientView;
  const int last = Last();
  // Without a band there is nothing to split. Otherwise a context point counts by its column
  // alone, whatever its height. Without one, a selection of -1 means band 0 and the closing record
  // means the last band; boundaries at 200 and 301 thousandths give 250.
  if (last < 1) return false;
  if (view.contextPending) {
    const int x = view.contextX;
    if (x < view.layout.stripLeft || x >= view.layout.stripLeft + view.layout.stripWidth) return false;
    int b = 0;
    while (b + 1 < last && ColumnOfFraction(view.layout, boundaryTable.records[b + 1].fraction) <= x) ++b;
    *band = b;
    *thousandths = ThousandthAtColumn(view.layout, x);
    return true;
  }
  *band = std::clamp<int>(selectedBoundary, 0, last - 1);
  *thousandths = (NearestThousandth(boundaryTable.records[*band].fraction) +
                  NearestThousandth(boundaryTable.records[*band + 1].fraction)) / 2;
  return true;
}

// The record a delete takes: the handle under the context menu's point, or
// the selected record.
int DeleteTarget() {
  const GradientView& view = gradientView;
  if (view.contextPending) {
    const GradientHit hit = HitGradientView(view.layout, boundaryTable, view.contextX, view.contextY);
    // A point away from the handles gives -1, which CanDelete turns down, even if some other
    // record is selected.
    return hit.part == GradientPart::kHandle ? hit.record : -1;
  }
  return selectedBoundary;
}

bool CanInsert() {
  int band = 0, at = 0;
  if (!InsertTarget(&band, &at)) return false;
  // Tries the insert on a copy, so the menu item follows the same rules as Insert itself and the
  // real table stays as it is.
  BoundaryTable probe = boundaryTable;
  return InsertBoundaryAt(probe, band, at, picture.pixelCount);
}

bool CanDelete() {
  const int record = DeleteTarget();
  return record > 0 && record < Last();
}

void Insert() {
  int band = 0, at = 0;
  if (!InsertTarget(&band, &at)) return;
  const BoundaryTable before = boundaryTable;
  // A refused insert leaves before the commit, so it makes no undo step.
  if (!InsertBoundaryAt(boundaryTable, band, at, picture.pixelCount)) return;
  Select(band + 1, false);
  CommitTableChange(before);
}

void Delete() {
  const int record = DeleteTarget();
  const BoundaryTable before = boundaryTable;
  if (!DeleteBoundary(boundaryTable, static_cast<std::int16_t>(record))) return;
  // Last() is read after the delete, so the selection cannot point past the shortened table.
  Select(std::min(record, Last()), false);
  CommitTableChange(before);
}

// A null shares is passed on as it is. Otherwise it must hold last - first + 2 values for the
// range that SpreadRange gives.
void Spread(const double* shares) {
  int first = 0, last = 0;
  if (!SpreadRange(&first, &last)) return;
  // Must come before the histogram is dereferenced below, since this call creates it if there is
  // none.
  TakeHistogramOnce();
  const BoundaryTable before = boundaryTable;
  if (SpreadByPicture(boundaryTable, *gradientView.histogram, first, last, shares,
                      picture.pixelCount)) {
    CommitTableChange(before);
  }
}

// What the shares dialog hands back.
struct SharesRequest {
  int count;
  std::vector<double> shares;
};
// DialogBox passes no pointer of the caller's to the dialog procedure, so the request travels
// through this variable. It is set only while the dialog runs.
SharesRequest* sharesRequest = nullptr;

void SpreadWithShares(HWND window) {
  int first = 0, last = 0;
  if (!SpreadRange(&first, &last)) return;
  // One share for each band that touches a moving boundary: boundaries 1 to 3 lie between 4 bands,
  // and 3 - 1 + 2 = 4.
  SharesRequest request{last - first + 2, {}};
  sharesRequest = &request;
  const int result = DialogBox(moduleInstance, kSpreadSharesTemplateName, window, SPREADSHARESDLGPROC);
  // Reset before request goes out of scope. Spread works out the range again, so the selection
  // must still be the one that count was made from.
  sharesRequest = nullptr;
  if (result == IDOK) Spread(request.shares.data());
}

void OnInitMenuPopup(HMENU popup, int position) {
  GradientView& view = gradientView;
  // Items are set as their popup opens, so edits elsewhere need not keep the menu current.
  if (position == kGradientHistogramPopup) {
    CheckMenuItem(popup, IDM_GV_LOGSCALE, MF_BYCOMMAND | (view.logScale ? MF_CHECKED : MF_UNCHECKED));
    return;
  }
  // Opened from the menu bar, the commands act on the selection.
  if (!view.openingContext) view.contextPending = false;
  auto enable = [popup](UINT id, bool on) {
    EnableMenuItem(popup, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  int first = 0, last = 0;
  // CanInsert and CanDelete read contextPending, so it has to be settled before they are asked.
  enable(IDM_GV_INSERT, CanInsert());
  enable(IDM_GV_DELETE, CanDelete());
  const bool canSpread = SpreadRange(&first, &last);
  enable(IDM_GV_SPREAD, canSpread);
  enable(IDM_GV_SPREADSHARES, canSpread);
  // At least one boundary between the first and the closing record is needed.
  enable(IDM_GV_SELECTALL, Last() >= 2);
}

void OnCommand(HWND window, WPARAM id) {
  GradientView& view = gradientView;
  switch (id) {
    case IDM_GV_INSERT:
      Insert();
      break;
    case IDM_GV_DELETE:
      Delete();
      break;
    case IDM_GV_SPREAD:
      Spread(nullptr);
      break;
    case IDM_GV_SPREADSHARES:
      SpreadWithShares(window);
      break;
    case IDM_GV_SELECTALL:
      if (Last() >= 2) {
        // Select puts both ends on 1, then the far end moves out: with a last record of 5 the run
        // is 1 to 4, the boundaries that can move.
        Select(1, false);
        view.selectionEnd = Last() - 1;
      }
      break;
    case IDM_GV_LOGSCALE:
      view.logScale = !view.logScale;
      break;
    default:
      return;
  }
  // Cleared after the command, because Insert and Delete still need the point. An unknown id
  // returns earlier and leaves it alone.
  view.contextPending = false;
  Redraw();
}

// Left and Right move the selected boundary by a thousandth (with Shift by
// ten), Ins and Del insert and delete as the menu does; each press is one
// undo step.
void OnKey(WPARAM key, LPARAM state) {
  GradientView& view = gradientView;
  // A key must not edit the table during a drag: dragRecord could then name another boundary, and
  // dragBefore would span two edits.
  if (view.dragRecord >= 0) return;
  // Keys act on the selection, so a point left by a dismissed context menu is dropped.
  view.contextPending = false;
  if (key == VK_INSERT) {
    Insert();
  } else if (key == VK_DELETE) {
    Delete();
  } else if (key == VK_LEFT || key == VK_RIGHT) {
    const int record = selectedBoundary;
    if (record <= 0 || record >= Last()) return;
    const int by = ((state & kKeyShift) ? 10 : 1) * (key == VK_LEFT ? -1 : 1);
    const BoundaryTable before = boundaryTable;
    // The step starts from the nearest thousandth: a boundary at 0.2504 goes right to 251
    // thousandths. A refused move returns without an undo step or a redraw.
    if (!MoveBoundaryTo(boundaryTable, record,
                        NearestThousandth(boundaryTable.records[record].fraction) + by,
                        picture.pixelCount)) {
      return;
    }
    CommitTableChange(before);
  } else {
    return;
  }
  Redraw();
}

void OnPaint(HWND window) {
  const GradientView& view = gradientView;
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint run even when there are no pixels; otherwise the area would stay
  // invalid and WM_PAINT would keep coming.
  const HDC dc = BeginPaint(window, &paint);
  if (view.pixels.width > 0 && view.pixels.height > 0) {
    BITMAPINFO info{};
    info.bmiHeader = TwentyFourBitHeader(view.pixels.width, view.pixels.height);
    SetDIBitsToDevice(dc, 0, 0, view.pixels.width, view.pixels.height, 0, 0, 0,
                      view.pixels.height, view.pixels.bytes.data(), &info, DIB_RGB_COLORS);
  }
  EndPaint(window, &paint);
}

void OnSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  gradientView.layout = LayOutGradientView(client.right - client.left, client.bottom - client.top);
  Redraw();
}

}  // namespace

// Gives the boundaries a spread may move, never the first or closing record. With a closing record
// of 5, a run from 0 to 3 gives 1 to 3. A selection of only record 0 or only record 5 leaves
// nothing, so all of 1 to 4 are taken. On false the outputs are not written.
bool SpreadRange(int* first, int* last) {
  const int closing = Last();
  if (closing < 2) return false;
  const int a = std::min<int>(selectedBoundary, gradientView.selectionEnd);
  const int b = std::max<int>(selectedBoundary, gradientView.selectionEnd);
  *first = std::max(a, 1);
  *last = std::min(b, closing - 1);
  if (*first > *last) {
    *first = 1;
    *last = closing - 1;
  }
  return true;
}

// Succeeds only for exactly count positive numbers: with a count of 3, "2:1,1" gives 2, 1, 1,
// while "2 1" fails. On failure the array may already hold some of the values.
bool ParseShares(const char* text, int count, double* shares) {
  int found = 0;
  const char* at = text;
  while (*at) {
    if (*at == ' ' || *at == ',' || *at == ':' || *at == '\t') {
      ++at;
      continue;
    }
    char* end = nullptr;
    // strtod sets errno on overflow or underflow but does not clear it, so an old error would look
    // like a new one.
    errno = 0;
    const double value = std::strtod(at, &end);
    // Written as !(value > 0) so that NaN is refused along with 0 and negative numbers.
    if (end == at || errno != 0 || !(value > 0) || value > 1e9) return false;
    // Checked before the write, so that an extra number cannot run past the array.
    if (found == count) return false;
    shares[found++] = value;
    at = end;
  }
  return found == count;
}

void OpenGradientView(HWND owner) {
  GradientView& view = gradientView;
  if (IsWindow(view.window)) {
    ShowWindow(view.window, SW_SHOWNORMAL);
    return;
  }
  // The class is registered once for the process. After a failure the flag stays false, and the
  // next call tries again.
  static bool registered = false;
  if (!registered) {
    WNDCLASS windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = GRADIENTVIEWPROC;
    windowClass.hInstance = moduleInstance;
    windowClass.hIcon = LoadIcon(moduleInstance, kIconName);
    windowClass.lpszMenuName = kGradientMenuName;
    windowClass.lpszClassName = kGradientClassName;
    registered = RegisterClass(&windowClass) != 0;
    if (!registered) return;
  }
  TakeHistogramOnce();
  view.selectionEnd = selectedBoundary;
  // Emptied so that the first Redraw sets the new window's title even if the text equals the last
  // one shown.
  view.caption.clear();
  view.pointerColumn = -1;
  view.pointerInside = false;
  // At the foot of the screen, under the picture, and no wider than the screen.
  int width = kGradientClientWidth + kFrameExtraWidth;
  const int height = kGradientClientHeight + kFrameExtraHeight;
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  RECT work{};
  // If the work area cannot be had, the default position stays. With a work area from 0 to 1040
  // and a window 300 high, y is 740; the max keeps the title bar on screen when the window is
  // taller than the area.
  if (SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) && work.right > work.left) {
    width = std::min(width, static_cast<int>(work.right - work.left));
    x = work.left;
    y = std::max(static_cast<int>(work.top), static_cast<int>(work.bottom) - height);
  }
  view.window = CreateWindow(kGradientClassName, kGradientCaption, WS_OVERLAPPEDWINDOW, x, y, width,
                             height, owner, 0, moduleInstance, nullptr);
  if (!view.window) return;
  // A WM_SIZE sent during CreateWindow is ignored, since view.window is not set until the call
  // returns. This makes the first layout and drawing before the window shows.
  OnSize(view.window);
  ShowWindow(view.window, SW_SHOWNORMAL);
  UpdateWindow(view.window);
}

void CloseGradientView() {
  // The WM_DESTROY that follows ends a running drag and clears the handle.
  if (IsWindow(gradientView.window)) DestroyWindow(gradientView.window);
}

bool GradientViewOpen() { return IsWindow(gradientView.window); }

void RefreshGradientView() { Redraw(); }

void MarkPictureValueInGradientView(bool over, std::int32_t dwell) {
  GradientView& view = gradientView;
  if (!IsWindow(view.window)) return;
  int column = -1;
  bool inside = false;
  // A dwell of 0 marks the closing block instead of a column. Others stand at dwell / pixelCount:
  // 500 of 1000 on a strip 606 wide from column 8 is column 311.
  if (over && dwell == 0) {
    inside = true;
  } else if (over && picture.pixelCount > 0) {
    column = ColumnOfFraction(view.layout, static_cast<double>(dwell) / picture.pixelCount);
  }
  // Pointer moves that stay within one column need no redraw.
  if (column == view.pointerColumn && inside == view.pointerInside) return;
  view.pointerColumn = column;
  view.pointerInside = inside;
  Redraw();
}

LRESULT GRADIENTVIEWPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_SIZE:
      if (window == gradientView.window) OnSize(window);
      return 0;
    case WM_LBUTTONDOWN:
      OnPress(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam);
      return 0;
    case WM_MOUSEMOVE:
      OnDrag(GET_X_LPARAM(lParam));
      return 0;
    case WM_LBUTTONUP:
      // The release point is applied first, so the boundary ends where the button came up.
      OnDrag(GET_X_LPARAM(lParam));
      EndDrag();
      return 0;
    case WM_CAPTURECHANGED:
      // If the capture is lost to another window, the drag ends there and the moves made so far
      // are committed.
      EndDrag();
      return 0;
    case WM_LBUTTONDBLCLK:
      OnDoubleClick(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_RBUTTONUP:
      OnContextMenu(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_INITMENUPOPUP:
      OnInitMenuPopup(static_cast<HMENU>(wParam), static_cast<int>(lParam));
      return 0;
    case WM_COMMAND:
      OnCommand(window, wParam);
      return 0;
    case WM_KEYDOWN:
      OnKey(wParam, lParam);
      return 0;
    case WM_DESTROY:
      if (window == gradientView.window) {
        // Runs while gradientView.window is still set, since EndDrag compares it with the
        // capture's owner.
        EndDrag();
        gradientView.window = 0;
      }
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

BOOL SPREADSHARESDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetDlgItemText(dialog, IDC_SHARES_TEXT, "");
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (wParam) {
    case IDOK:
    case IDC_SHARES_OK: {
      // Without a waiting request there is nowhere to put the shares, so the dialog closes as
      // canceled.
      if (!sharesRequest) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      char text[256] = {};
      GetDlgItemText(dialog, IDC_SHARES_TEXT, text, sizeof text);
      // Gives the vector its full count of elements, since ParseShares writes through the bare
      // pointer.
      sharesRequest->shares.assign(sharesRequest->count, 1.0);
      if (!ParseShares(text, sharesRequest->count, sharesRequest->shares.data())) {
        char why[160];
        std::snprintf(why, sizeof why, kSpreadSharesFormat, sharesRequest->count);
        MessageBox(dialog, why, kSpreadCaption, MB_OK);
        // The dialog stays open with the text in place, so the entry can be corrected after the
        // message.
        return TRUE;
      }
      // SpreadWithShares spreads only on IDOK; with any other result the request is discarded.
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    case IDCANCEL:
    case IDC_SHARES_CANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}
