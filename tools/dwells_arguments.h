// The command line of quorvel-dwells: the view to compute, its title, the
// file to write and the threads to use.
#pragma once

#include <string>

#include "tools/mandelbrot.h"

struct DwellsArguments {
  bool help = false;
  MandelbrotView view = kDefaultView;
  std::string title = "Seahorse valley";
  std::string output = "ODWELLS.MAT";
  unsigned threads = 0;  // 0: every core
};

// A usage error prints its one line and exits with 2 (tools/command_line.h).
DwellsArguments ParseDwellsArguments(int argc, char** argv);
void PrintDwellsHelp();
