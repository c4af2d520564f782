#include "ui/boundary_editor.h"

#include <cstdio>

#include "image/picture.h"
#include "model/boundary_table.h"
#include "model/c_numeric_locale.h"
#include "platform/dialogs.h"
#include "ui/color_pick.h"
#include "ui/command_ids.h"
#include "ui/swatch.h"

std::int16_t selectedBoundary = 0;

namespace {

// The order the enabling rules list them in.
enum EditorButton { kInc, kDec, kDel, kIns, kRgbLo, kRgbHi, kEditorButtonCount };

// Fetched at every opening; stale once the dialog is closed.
struct EditorControls {
  HWND swatches[kEditorRows];
  HWND buttons[kEditorButtonCount];
};
EditorControls editorControls{};

void FetchControls(HWND dialog) {
  for (int row = 0; row < kEditorRows; ++row) {
    editorControls.swatches[row] = GetDlgItem(dialog, IDC_SWATCH0 + row);
  }
  const int ids[kEditorButtonCount] = {IDC_INC, IDC_DEC, IDC_DEL, IDC_INS, IDC_RGBLO, IDC_RGBHI};
  for (int button = 0; button < kEditorButtonCount; ++button) {
    editorControls.buttons[button] = GetDlgItem(dialog, ids[button]);
  }
}

// Records beyond the eighth have no button; their labels go nowhere.
void SetLabel(HWND dialog, int index) {
  if (index < 0 || index >= kEditorRows) return;
  SetDlgItemText(dialog, IDC_BOUND0 + index,
                 BoundaryLabel(boundaryTable.records[index].fraction).c_str());
}

void SetLabels(HWND dialog, int first, int last) {
  for (int index = first; index <= last && index < kEditorRows; ++index) SetLabel(dialog, index);
}

void CheckSelected(HWND dialog) {
  CheckRadioButton(dialog, IDC_BOUND0, IDC_BOUND0 + boundaryTable.last,
                   IDC_BOUND0 + selectedBoundary);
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
  for (int index = 0; index <= boundaryTable.last && index < kEditorRows; ++index) {
    PaintSwatch(editorControls.swatches[index], index);
  }
}

void OnInitDialog(HWND dialog) {
  FetchControls(dialog);
  SetLabels(dialog, 0, boundaryTable.last);
  CheckSelected(dialog);
  for (EditorButton button : {kInc, kDec, kDel}) Enable(button, false);
}

void OnRadioButton(HWND dialog, int id) {
  if (id <= IDC_BOUND0 + boundaryTable.last) {
    selectedBoundary = static_cast<std::int16_t>(id - IDC_BOUND0);
    CheckRadioButton(dialog, IDC_BOUND0, IDC_BOUND0 + boundaryTable.last, id);
  }
  EnableForSelection();
}

// The chooser works on a slot of the table even when a shorter re-read left
// the selection above last: selectedBoundary is always a button's row.
Boundary& SelectedRecord() { return boundaryTable.records[selectedBoundary]; }

// True when the command was the dialog's own.
bool OnCommand(HWND dialog, int id) {
  if (id >= IDC_BOUND0 && id <= IDC_BOUND7) {
    OnRadioButton(dialog, id);
    return true;
  }
  switch (id) {
    case IDC_INC:
    case IDC_DEC: {
      const bool moved = id == IDC_INC
                             ? NudgeUp(boundaryTable, selectedBoundary, picture.pixelCount)
                             : NudgeDown(boundaryTable, selectedBoundary, picture.pixelCount);
      if (moved) SetLabel(dialog, selectedBoundary);
      return true;
    }
    case IDC_DEL:
      if (DeleteBoundary(boundaryTable, selectedBoundary)) {
        SetLabels(dialog, selectedBoundary, boundaryTable.last);
        const int formerLast = boundaryTable.last + 1;
        if (formerLast < kEditorRows) SetDlgItemText(dialog, IDC_BOUND0 + formerLast, kBlankLabel);
      }
      InvalidateRect(dialog, nullptr, TRUE);
      return true;
    case IDC_INS:
      if (InsertBoundary(boundaryTable, selectedBoundary, picture.pixelCount)) {
        SetLabels(dialog, selectedBoundary, boundaryTable.last);
      }
      InvalidateRect(dialog, nullptr, TRUE);
      return true;
    case IDC_RGBLO:
      PickColor(SelectedRecord().rgbLo, dialog);
      SyncClosingColor(boundaryTable, selectedBoundary);
      return true;
    case IDC_RGBHI:
      PickColor(SelectedRecord().rgbHi, dialog);
      return true;
    case IDC_OKBUTTON:
      EndDialog(dialog, 0);
      return true;
    default:
      return false;
  }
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

BOOL BOUNDEDITDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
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
    default:
      return FALSE;
  }
}
