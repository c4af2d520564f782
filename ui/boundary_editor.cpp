#include "ui/boundary_editor.h"

#include <algorithm>
#include <cstdio>

#include "image/picture.h"
#include "model/boundary_table.h"
#include "model/c_numeric_locale.h"
#include "model/table_history.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/scroll_bars.h"
#include "platform/tooltips.h"
#include "ui/color_pick.h"
#include "ui/command_ids.h"
#include "ui/swatch.h"
#include "ui/table_changes.h"

std::int16_t selectedBoundary = 0;
std::int16_t editorTopRecord = 0;

namespace {

// The order the enabling rules list them in.
enum EditorButton { kInc, kDec, kDel, kIns, kRgbLo, kRgbHi, kEditorButtonCount };

// Fetched at every opening; stale once the dialog is closed.
struct EditorControls {
  HWND dialog;
  HWND swatches[kEditorRows];
  HWND buttons[kEditorButtonCount];
  HWND recordScroll;
};
EditorControls editorControls{};
// The table as the editor found it, for Revert.
BoundaryTable openingTable{};

// Row k shows record editorTopRecord + k. The top stays 0 for a table of up
// to eight records, so that the rows are those of the older editor.
int RowOf(int index) { return index - editorTopRecord; }
bool Shown(int index) { return RowOf(index) >= 0 && RowOf(index) < kEditorRows; }
int HighestTop() { return std::max(0, boundaryTable.last - (kEditorRows - 1)); }

void FetchControls(HWND dialog) {
  editorControls.dialog = dialog;
  for (int row = 0; row < kEditorRows; ++row) {
    editorControls.swatches[row] = GetDlgItem(dialog, IDC_SWATCH0 + row);
  }
  const int ids[kEditorButtonCount] = {IDC_INC, IDC_DEC, IDC_DEL, IDC_INS, IDC_RGBLO, IDC_RGBHI};
  for (int button = 0; button < kEditorButtonCount; ++button) {
    editorControls.buttons[button] = GetDlgItem(dialog, ids[button]);
  }
  editorControls.recordScroll = GetDlgItem(dialog, IDC_RECORDSCROLL);
}

std::string RgbText(Rgb color) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d, %d)", color.red, color.green, color.blue);
  return text;
}

// What the pointer over a row shows: the fraction the label rounds, exactly.
std::string RecordTip(int index) {
  const Boundary& record = boundaryTable.records[index];
  char head[160];
  {
    const ScopedCNumeric pointNotComma;
    std::snprintf(head, sizeof head, "Record %d: fraction %.9g, threshold %d", index,
                  static_cast<double>(record.fraction), record.threshold);
  }
  std::string tip = head;
  tip += "\nRGB-lo " + RgbText(record.rgbLo) + ", RGB-hi " + RgbText(record.rgbHi);
  if (record.stripe != 0) {
    tip += "\nstripes of " + std::to_string(record.stripe) + ", alternate " +
           RgbText(record.altLo) + " to " + RgbText(record.altHi);
  }
  return tip;
}

void SetRowTip(HWND dialog, int row, const std::string& tip) {
  SetControlToolTip(GetDlgItem(dialog, IDC_BOUND0 + row), tip.c_str());
  SetControlToolTip(GetDlgItem(dialog, IDC_SWATCH0 + row), tip.c_str());
}

// Records not in view have no button; their labels and tips go nowhere.
void SetTip(HWND dialog, int index) {
  if (index < 0 || !Shown(index)) return;
  SetRowTip(dialog, RowOf(index), RecordTip(index));
}

void SetLabel(HWND dialog, int index) {
  if (index < 0 || !Shown(index)) return;
  SetDlgItemText(dialog, IDC_BOUND0 + RowOf(index),
                 BoundaryLabel(boundaryTable.records[index].fraction).c_str());
  SetTip(dialog, index);
}

void SetLabels(HWND dialog, int first, int last) {
  for (int index = first; index <= last; ++index) SetLabel(dialog, index);
}

void BlankRow(HWND dialog, int row) {
  if (row < 0 || row >= kEditorRows) return;
  SetDlgItemText(dialog, IDC_BOUND0 + row, kBlankLabel);
  SetRowTip(dialog, row, "");
}

void CheckSelected(HWND dialog) {
  // The buttons of the records in view; none is checked when the selection
  // is scrolled out of view.
  const int lastRow = std::min(boundaryTable.last - editorTopRecord, kEditorRows - 1);
  CheckRadioButton(dialog, IDC_BOUND0, IDC_BOUND0 + lastRow, IDC_BOUND0 + RowOf(selectedBoundary));
}

void Enable(EditorButton button, bool enable) {
  EnableWindow(editorControls.buttons[button], enable ? TRUE : FALSE);
}

// The first record cannot move, be deleted or have a record inserted before
// it; the closing record cannot move or be deleted, and its rgbHi follows its
// rgbLo. Tested in this order, so a one-record table takes the first rule.
void EnableForSelection() {
  if (selectedBoundary == 0) {
    for (EditorButton button : {kInc, kDec, kDel, kIns}) Enable(button, false);
    Enable(kRgbHi, true);
  } else if (selectedBoundary == boundaryTable.last) {
    for (EditorButton button : {kInc, kDec, kDel}) Enable(button, false);
    Enable(kIns, true);
    Enable(kRgbHi, false);
  } else {
    for (int button = 0; button < kEditorButtonCount; ++button) {
      Enable(static_cast<EditorButton>(button), true);
    }
  }
}

void PaintSwatches() {
  for (int index = editorTopRecord; index <= boundaryTable.last && Shown(index); ++index) {
    PaintSwatch(editorControls.swatches[RowOf(index)], index);
  }
}

// The scroll bar shows only while there are more records than rows.
void ShowRecordScroll() {
  const HWND scroll = editorControls.recordScroll;
  if (!scroll) return;
  if (boundaryTable.last < kEditorRows) {
    ShowWindow(scroll, SW_HIDE);
    return;
  }
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = boundaryTable.last;
  info.nPage = kEditorRows;
  info.nPos = editorTopRecord;
  SetScrollInfo(scroll, SB_CTL, &info, TRUE);
  ShowWindow(scroll, SW_SHOW);
}

// Every row, check mark and the scroll bar from the table as it now is.
void ShowAllRows(HWND dialog) {
  editorTopRecord = static_cast<std::int16_t>(std::clamp<int>(editorTopRecord, 0, HighestTop()));
  for (int row = 0; row < kEditorRows; ++row) {
    const int index = editorTopRecord + row;
    if (index <= boundaryTable.last) {
      SetLabel(dialog, index);
    } else {
      BlankRow(dialog, row);
    }
  }
  CheckSelected(dialog);
  ShowRecordScroll();
  InvalidateRect(dialog, nullptr, TRUE);
}

void ScrollRecordsTo(HWND dialog, int top) {
  top = std::clamp(top, 0, HighestTop());
  if (top == editorTopRecord) return;
  editorTopRecord = static_cast<std::int16_t>(top);
  ShowAllRows(dialog);
}

void BringIntoView(HWND dialog, int index) {
  if (index < editorTopRecord) ScrollRecordsTo(dialog, index);
  if (index > editorTopRecord + kEditorRows - 1) ScrollRecordsTo(dialog, index - (kEditorRows - 1));
}

void Select(HWND dialog, int index) {
  if (index < 0 || index > boundaryTable.last) return;
  selectedBoundary = static_cast<std::int16_t>(index);
  BringIntoView(dialog, index);
  CheckSelected(dialog);
  EnableForSelection();
}

void OnInitDialog(HWND dialog) {
  FetchControls(dialog);
  openingTable = boundaryTable;
  // A table of up to eight records always opens at its first record; a
  // longer one where the selection can be seen.
  editorTopRecord = 0;
  if (selectedBoundary >= kEditorRows && selectedBoundary <= boundaryTable.last) {
    editorTopRecord = static_cast<std::int16_t>(
        std::min<int>(selectedBoundary - (kEditorRows - 1), HighestTop()));
  }
  SetLabels(dialog, editorTopRecord, boundaryTable.last);
  CheckSelected(dialog);
  for (EditorButton button : {kInc, kDec, kDel}) Enable(button, false);
  ShowRecordScroll();
}

void OnRadioButton(HWND dialog, int id) {
  const int index = editorTopRecord + (id - IDC_BOUND0);
  if (index <= boundaryTable.last) {
    selectedBoundary = static_cast<std::int16_t>(index);
    CheckSelected(dialog);
  }
  EnableForSelection();
}

// The chooser works on a slot of the table even when a shorter re-read left
// the selection above last: selectedBoundary is always a button's row.
Boundary& SelectedRecord() { return boundaryTable.records[selectedBoundary]; }

void OnDelete(HWND dialog) {
  const BoundaryTable before = boundaryTable;
  if (DeleteBoundary(boundaryTable, selectedBoundary)) {
    if (editorTopRecord > HighestTop()) {
      // A scrolled view would end short of eight rows: show the last eight.
      editorTopRecord = static_cast<std::int16_t>(HighestTop());
      SetLabels(dialog, editorTopRecord, boundaryTable.last);
      CheckSelected(dialog);
    } else {
      SetLabels(dialog, selectedBoundary, boundaryTable.last);
      const int formerLast = boundaryTable.last + 1;
      if (Shown(formerLast)) BlankRow(dialog, RowOf(formerLast));
    }
    ShowRecordScroll();
  }
  InvalidateRect(dialog, nullptr, TRUE);
  CommitTableChange(before);
}

// Undo, Redo and Revert put a whole table back: every row is shown anew.
void AfterHistoryStep(HWND dialog) {
  ShowAllRows(dialog);
  EnableForSelection();
}

void Revert(HWND dialog) {
  const BoundaryTable before = boundaryTable;
  boundaryTable = openingTable;
  CommitTableChange(before);
  AfterHistoryStep(dialog);
}

// True when the command was the dialog's own.
bool OnCommand(HWND dialog, int id) {
  if (id >= IDC_BOUND0 && id <= IDC_BOUND7) {
    OnRadioButton(dialog, id);
    return true;
  }
  const BoundaryTable before = boundaryTable;
  switch (id) {
    case IDC_INC:
    case IDC_DEC: {
      const bool moved = id == IDC_INC
                             ? NudgeUp(boundaryTable, selectedBoundary, picture.pixelCount)
                             : NudgeDown(boundaryTable, selectedBoundary, picture.pixelCount);
      if (moved) SetLabel(dialog, selectedBoundary);
      CommitTableChange(before);
      return true;
    }
    case IDC_DEL:
      OnDelete(dialog);
      return true;
    case IDC_INS:
      if (InsertBoundary(boundaryTable, selectedBoundary, picture.pixelCount)) {
        SetLabels(dialog, selectedBoundary, boundaryTable.last);
      }
      InvalidateRect(dialog, nullptr, TRUE);
      CommitTableChange(before);
      return true;
    case IDC_RGBLO:
      PickColor(SelectedRecord().rgbLo, dialog);
      SyncClosingColor(boundaryTable, selectedBoundary);
      SetTip(dialog, selectedBoundary);
      CommitTableChange(before);
      return true;
    case IDC_RGBHI:
      PickColor(SelectedRecord().rgbHi, dialog);
      SetTip(dialog, selectedBoundary);
      CommitTableChange(before);
      return true;
    case IDC_OKBUTTON:
      EndDialog(dialog, 0);
      return true;
    case IDC_UNDO:
      if (UndoTable()) AfterHistoryStep(dialog);
      return true;
    case IDC_REDO:
      if (RedoTable()) AfterHistoryStep(dialog);
      return true;
    case IDC_REVERT:
      Revert(dialog);
      return true;
    default:
      return false;
  }
}

void OnScroll(HWND dialog, WPARAM code) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(editorControls.recordScroll, SB_CTL, &info);
  int top = editorTopRecord;
  switch (code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= kEditorRows; break;
    case SB_PAGEDOWN: top += kEditorRows; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = info.nTrackPos; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = HighestTop(); break;
    default: return;
  }
  ScrollRecordsTo(dialog, top);
}

// Arrow keys and the paging keys move the selection; Ctrl+Z and Ctrl+Y undo
// and redo. False for every other key.
bool OnKey(HWND dialog, WPARAM key, LPARAM state) {
  if (state & kKeyControl) {
    if (key == 'Z' && !(state & kKeyShift)) return OnCommand(dialog, IDC_UNDO);
    if (key == 'Y' || key == 'Z') return OnCommand(dialog, IDC_REDO);
    return false;
  }
  if (state & (kKeyAlt | kKeyShift)) return false;
  int index = std::clamp<int>(selectedBoundary, 0, boundaryTable.last);
  switch (key) {
    case VK_UP: --index; break;
    case VK_DOWN: ++index; break;
    case VK_PRIOR: index -= kEditorRows; break;
    case VK_NEXT: index += kEditorRows; break;
    case VK_HOME: index = 0; break;
    case VK_END: index = boundaryTable.last; break;
    default: return false;
  }
  Select(dialog, std::clamp<int>(index, 0, boundaryTable.last));
  return true;
}

}  // namespace

std::string BoundaryLabel(float fraction) {
  // The label must read "0.50" whatever the user's locale.
  ScopedCNumeric cNumeric;
  // Wide enough for any float: the largest has 39 digits before the point.
  char text[64];
  std::snprintf(text, sizeof text, "%04.2f", static_cast<double>(fraction));
  return text;
}

HWND OpenEditor() { return IsWindow(editorControls.dialog) ? editorControls.dialog : 0; }

void SelectRecordInEditor(int index) {
  if (const HWND dialog = OpenEditor()) Select(dialog, index);
}

BOOL BOUNDEDITDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(dialog);
      return TRUE;  // the platform sets the initial focus
    case WM_PAINT:
      PaintSwatches();
      return FALSE;  // the default handling paints the rest
    case WM_COMMAND:
      if (OnCommand(dialog, wParam)) return TRUE;
      // Enter and Esc arrive here as IDOK and IDCANCEL: the dialog stays open.
      PaintSwatches();
      return FALSE;
    case WM_VSCROLL:
      OnScroll(dialog, wParam);
      return TRUE;
    case WM_KEYDOWN:
      return OnKey(dialog, wParam, lParam) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}
