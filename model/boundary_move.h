// Moving one boundary to a chosen count of thousandths, as a drag in the
// gradient view does, within the limits that Inc and Dec keep: strictly
// between its neighbours, the first and the closing record fixed.
#pragma once

#include <cstdint>

#include "model/boundary_table.h"

// The thousandths a boundary may take; empty when lowest > highest.
struct MoveRange {
  int lowest;
  int highest;
};

// The counts whose fractions lie strictly between prev and next.
MoveRange ThousandthsBetween(float prev, float next);

// False for record 0, the closing record and indices outside the table.
// Every count in the range gives a fraction above the previous record's and
// below the next record's, also where a neighbour is not a whole thousandth.
bool BoundaryMoveRange(const BoundaryTable& table, int index, MoveRange* range);

// Clamps thousandths into the record's range and stores it as Inc and Dec
// store (the fraction k * 0.001, the threshold by the truncated rule). False,
// with the table untouched, where the record cannot move or has no room.
bool MoveBoundaryTo(BoundaryTable& table, int index, int thousandths, std::uint32_t pixelCount);
