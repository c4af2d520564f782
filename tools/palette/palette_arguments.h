// The command line of quorvel-palette: which way to convert, told by the
// file names' extensions, and the band count for text palettes.
#pragma once

#include <string>

enum class Conversion { GradientToBounds, PaletteToBounds, BoundsToGradient };

struct PaletteArguments {
  bool help = false;
  Conversion conversion = Conversion::GradientToBounds;
  int bands = 16;
  bool bandsGiven = false;
  std::string input;
  std::string output;
};

// False with a one-line reason when the command line is not usable.
bool ParsePaletteArguments(int argc, const char* const* argv, PaletteArguments* arguments,
                           std::string* error);
