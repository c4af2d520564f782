/*
 * Walks the command line once, sorting words into options and file names, then picks the
 * conversion from the two names' extensions. Checks that need the whole line, such as the number
 * of files and whether --bands suits the conversion, wait until the walk is over. A refusal
 * returns false with *error set, and *arguments may be partly filled by then.
 */
#include "tools/palette/palette_arguments.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "tools/palette/palette_bands.h"
#include "tools/palette/text_lines.h"

namespace {

// The path must be longer than the extension, which keeps the pointer inside the string and
// refuses a bare ".ggr". Case is ignored, so BOUNDS.QVL matches ".qvl".
bool HasExtension(const std::string& path, const char* extension) {
  std::size_t n = std::strlen(extension);
  return path.size() > n && strcasecmp(path.c_str() + path.size() - n, extension) == 0;
}

// A number out of range is refused only after it was stored: "50" returns false and leaves 50 in
// *bands.
bool ParseBands(std::string_view text, int* bands) {
  return ParseWord(text, bands) && *bands >= 1 && *bands <= kMostBands;
}

}  // namespace

bool ParsePaletteArguments(int argc, const char* const* argv, PaletteArguments* arguments,
                           std::string* error) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    // Help ends the walk at once, so the files and the conversion are not checked.
    if (word == "--help" || word == "-h") {
      arguments->help = true;
      return true;
    }
    if (word == "--bands" || word.rfind("--bands=", 0) == 0) {
      std::string value;
      if (word == "--bands") {
        if (i + 1 == argc) {
          *error = "--bands needs a number";
          return false;
        }
        // The next word is the value whatever it looks like: "--bands --help" is refused as a bad
        // number.
        value = argv[++i];
      } else {
        value = word.substr(std::strlen("--bands="));
      }
      if (!ParseBands(value, &arguments->bands)) {
        *error = "--bands takes a whole number from 1 to 49, not \"" + value + "\"";
        return false;
      }
      arguments->bandsGiven = true;
    } else if (word == "--") {
      // After "--" even names that start with a dash are files.
      for (++i; i < argc; ++i) files.push_back(argv[i]);
    } else if (word.size() > 1 && word[0] == '-') {
      *error = "unknown option " + word;
      return false;
    } else {
      // A lone "-" lands here too, as a file name.
      files.push_back(word);
    }
  }
  if (files.size() != 2) {
    *error = "expected an INPUT and an OUTPUT file";
    return false;
  }
  arguments->input = files[0];
  arguments->output = files[1];
  bool toBounds = HasExtension(arguments->output, ".qvl");
  if (HasExtension(arguments->input, ".ggr") && toBounds) {
    arguments->conversion = Conversion::GradientToBounds;
  } else if (HasExtension(arguments->input, ".map") && toBounds) {
    arguments->conversion = Conversion::PaletteToBounds;
  } else if (HasExtension(arguments->input, ".qvl") && HasExtension(arguments->output, ".ggr")) {
    arguments->conversion = Conversion::BoundsToGradient;
  } else {
    *error = "converts .ggr or .map to .qvl, or .qvl to .ggr; cannot tell from \"" +
             arguments->input + "\" and \"" + arguments->output + "\"";
    return false;
  }
  // bandsGiven is what counts, not the number, so an explicit --bands 16 is refused here although
  // it equals the default.
  if (arguments->bandsGiven && arguments->conversion != Conversion::PaletteToBounds) {
    *error = "--bands applies to .map input only";
    return false;
  }
  return true;
}
