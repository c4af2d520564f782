// Every change the user makes to the boundary table passes through here: it
// becomes one undo step, and with live preview on the picture is rendered and
// the main window repainted at once.
#pragma once

#include "model/boundary_table.h"
#include "platform/types.h"

// Off at start; the View menu's "Live preview" turns it on and off.
extern bool livePreview;
// The main window, set while it is created.
extern HWND mainWindow;

// Call after changing boundaryTable, with the table as it stood before.
// Records the step when something changed and refreshes the picture; true
// when the table changed.
bool CommitTableChange(const BoundaryTable& before);
// A change made in one call: change(boundaryTable), then CommitTableChange.
// Returns true when the table changed.
bool ApplyTableChange(void (*change)(BoundaryTable& table, void* context), void* context);
// Renders and repaints the picture with live preview on, and records
// nothing: for the steps of a change that ends in one CommitTableChange.
void PreviewTableChange();
// Undo and redo of the run's history on boundaryTable, with the same refresh.
bool UndoTable();
bool RedoTable();
// Turns live preview on (rendering at once, so the window shows the table)
// or off.
void SetLivePreview(bool on);
