/*
 * Turns the command line into one RenderArguments value, starting from the default file names and
 * letting options overwrite them, so a repeated option keeps its last value. Checks that span
 * options run only after the loop, when everything has been read. The output's ending alone
 * decides between PNG and bitmap.
 */
#include "tools/render_arguments.h"

#include <getopt.h>
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "image/picture.h"
#include "model/boundary_file.h"
#include "tools/command_line.h"

namespace {

constexpr const char* kProgram = "quorvel-render";

// Ignores case, so "A.PNG" matches ".png": 5 - 4 leaves offset 1. The length test must come first,
// or the subtraction would wrap for a shorter text.
bool EndsWith(const std::string& text, const char* suffix) {
  std::size_t n = std::strlen(suffix);
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

}  // namespace

void PrintRenderHelp() {
  std::printf(
      "Usage: %s [--dwells FILE] [--bounds FILE | --bounds-from FILE.png] --output FILE\n"
      "Colors a dwell matrix with a boundary table and writes the picture.\n"
      "\n"
      "  --dwells FILE        dwell matrix (default ODWELLS.MAT)\n"
      "  --bounds FILE        boundary table (default BOUNDS.QVL; when it cannot\n"
      "                       be opened the default table is used)\n"
      "  --bounds-from FILE   take the boundary table stored in a PNG that this\n"
      "                       program wrote\n"
      "  --output FILE        .bmp (as the program's Save writes it) or .png (with\n"
      "                       the boundary table and the title stored inside)\n"
      "  --help               show this text\n",
      kProgram);
}

RenderArguments ParseRenderArguments(int argc, char** argv) {
  RenderArguments arguments;
  arguments.dwells = kDwellsFileName;
  arguments.bounds = kBoundsFileName;
  // Needed because bounds already holds its default name and so cannot show whether --bounds was
  // given.
  bool boundsGiven = false;

  // Starting at 256 keeps these values apart from any single-character code getopt returns, such
  // as '?'.
  enum { kDwells = 256, kBounds, kBoundsFrom, kOutput, kHelp };
  static const option options[] = {
      {"dwells", required_argument, nullptr, kDwells},
      {"bounds", required_argument, nullptr, kBounds},
      {"bounds-from", required_argument, nullptr, kBoundsFrom},
      {"output", required_argument, nullptr, kOutput},
      {"help", no_argument, nullptr, kHelp},
      {nullptr, 0, nullptr, 0}};
  for (int option; (option = NextOption(kProgram, argc, argv, options)) != -1;) {
    switch (option) {
      case kDwells: arguments.dwells = optarg; break;
      case kBounds: arguments.bounds = optarg; boundsGiven = true; break;
      case kBoundsFrom: arguments.boundsFrom = optarg; break;
      case kOutput: arguments.output = optarg; break;
      // Leaves before the checks below, so --help works without --output; later options are not
      // read.
      case kHelp: arguments.help = true; return arguments;
    }
  }
  RefuseLeftoverArguments(kProgram, argc, argv);
  if (arguments.output.empty()) UsageError(kProgram, "--output FILE is required");
  arguments.png = EndsWith(arguments.output, ".png");
  if (!arguments.png && !EndsWith(arguments.output, ".bmp"))
    UsageError(kProgram, "--output must end in .bmp or .png");
  if (boundsGiven && !arguments.boundsFrom.empty())
    UsageError(kProgram, "--bounds and --bounds-from cannot be used together");
  return arguments;
}
