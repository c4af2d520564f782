// A boundary file turned into a GIMP gradient: one linear RGB segment per
// band. The file's lines are checked first so that a line the program would
// stumble on is named, not silently cut short.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "model/boundary_table.h"
#include "tools/palette/gimp_gradient.h"
#include "tools/palette/text_lines.h"

// The line each record came from: records 0 to last - 1 are the lines with
// a fraction below 1, in order.
struct BoundsLines {
  std::vector<int> lineOfRecord;
};

// False with the problem when a line is not one the program reads (4, 7 or
// 14 numbers, within 79 characters), a fraction falls below the one before
// it, a boundary follows the closing line, there are more than 49 of them,
// or none at all.
bool CheckBoundsText(std::istream& in, BoundsLines* lines, InputProblem* problem);

// The table as read; warnings for stripes, a
// first fraction above 0 and a closing color that differs from the last band's end.
GimpGradient TableToGradient(const BoundaryTable& table, const std::string& name,
                             const BoundsLines& lines, std::vector<InputProblem>* warnings);
