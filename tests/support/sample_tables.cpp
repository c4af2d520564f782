/*
 * Inserts boundaries at index 1, then 3, into a default table.
 */
#include "tests/support/sample_tables.h"

BoundaryTable FiveRecords() {
  BoundaryTable table{};
  SetDefaultTable(table, 1000000);
  InsertBoundary(table, 1, 1000000);
  InsertBoundary(table, 3, 1000000);
  return table;
}
