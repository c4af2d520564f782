/*
 * Keeps undo and redo as two stacks of whole tables, with the current table held by the caller. A
 * recorded change pushes the earlier table; undo and redo then swap the current table with the top
 * of one stack and push it on the other.
 */
#include "model/table_history.h"

#include <cstring>

TableHistory tableHistory;

namespace {

bool SameRecord(const Boundary& a, const Boundary& b) {
  // Fractions compare by bits: a NaN read from a file is still "the same".
  const auto bits = [](float value) {
    std::uint32_t word = 0;
    static_assert(sizeof word == sizeof value);
    std::memcpy(&word, &value, sizeof word);
    return word;
  };
  // Compared field by field, because padding bytes between fields need not match. By bits, 0.0 and
  // -0.0 count as different.
  return a.threshold == b.threshold && bits(a.fraction) == bits(b.fraction) &&
         a.rgbLo == b.rgbLo && a.rgbHi == b.rgbHi && a.stripe == b.stripe &&
         a.altLo == b.altLo && a.altHi == b.altHi;
}

}  // namespace

bool TablesEqual(const BoundaryTable& a, const BoundaryTable& b) {
  if (a.last != b.last) return false;
  for (int i = 0; i < kBoundaryCapacity; ++i) {
    if (!SameRecord(a.records[i], b.records[i])) return false;
  }
  return true;
}

bool RecordTableChange(TableHistory& history, const BoundaryTable& before,
                       const BoundaryTable& after) {
  if (TablesEqual(before, after)) return false;
  // Makes room before the push, so the stack stays within kHistorySteps.
  if (history.undo.size() >= kHistorySteps) history.undo.erase(history.undo.begin());
  history.undo.push_back(before);
  // The redo tables followed from a state that this change has replaced.
  history.redo.clear();
  return true;
}

bool UndoTableChange(TableHistory& history, BoundaryTable& table) {
  if (history.undo.empty()) return false;
  history.redo.push_back(table);
  table = history.undo.back();
  history.undo.pop_back();
  return true;
}

bool RedoTableChange(TableHistory& history, BoundaryTable& table) {
  if (history.redo.empty()) return false;
  // No limit check is needed, as each redo step was taken off undo earlier.
  history.undo.push_back(table);
  table = history.redo.back();
  history.redo.pop_back();
  return true;
}

void ClearTableHistory(TableHistory& history) {
  history.undo.clear();
  history.redo.clear();
}
