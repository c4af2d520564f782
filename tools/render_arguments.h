// The command line of quorvel-render: the dwell matrix, where the boundary
// table comes from, and the picture to write.
#pragma once

#include <string>

struct RenderArguments {
  bool help = false;
  std::string dwells;      // ODWELLS.MAT unless --dwells names another
  std::string bounds;      // BOUNDS.QVL unless --bounds names another
  std::string boundsFrom;  // a PNG whose stored table is used; empty: none
  std::string output;
  bool png = false;        // the output ends in .png, else .bmp
};

// A usage error prints its one line and exits with 2 (tools/command_line.h).
RenderArguments ParseRenderArguments(int argc, char** argv);
void PrintRenderHelp();
