// Undo and redo of boundary-table changes: each step keeps the whole table as
// it stood before the change, so a step is undone field for field.
#pragma once

#include <cstddef>
#include <vector>

#include "model/boundary_table.h"

// Far more than a session of editing needs; a table is about 1 KB.
constexpr std::size_t kHistorySteps = 1000;

struct TableHistory {
  std::vector<BoundaryTable> undo;  // oldest first
  std::vector<BoundaryTable> redo;  // the next redo last
};

// The history of the run's one table.
extern TableHistory tableHistory;

// Every record slot and `last` alike; slots above `last` count too, since
// the color chooser can write one.
bool TablesEqual(const BoundaryTable& a, const BoundaryTable& b);

// Records a change from `before` to `after` as one step and clears what could
// be redone; false (and nothing recorded) when the two are the same table.
// Beyond kHistorySteps the oldest step is dropped.
bool RecordTableChange(TableHistory& history, const BoundaryTable& before,
                       const BoundaryTable& after);
// Puts the table back one step (or forward one); false when there is none.
bool UndoTableChange(TableHistory& history, BoundaryTable& table);
bool RedoTableChange(TableHistory& history, BoundaryTable& table);
void ClearTableHistory(TableHistory& history);
