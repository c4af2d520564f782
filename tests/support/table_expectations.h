// Boundary tables compared field by field, never byte for byte: the padding
// inside each record is set by nothing, so a byte comparison passes or fails
// by chance. A failure names the record and the field that differ.
#pragma once

#include <gtest/gtest.h>

#include "model/boundary_table.h"

// Fractions compare by their bits, so NaN matches NaN and a sign shows.
testing::AssertionResult SameBoundary(const Boundary& actual, const Boundary& expected);
// Every record of the capacity, and the index of the closing one.
testing::AssertionResult SameTable(const BoundaryTable& actual, const BoundaryTable& expected);
// Every field of every record zero, as before the program fills the table.
testing::AssertionResult AllZero(const BoundaryTable& table);
