// One line of the boundary file: scanning its numbers as the reader takes
// them, and the number of decimals the writer gives a fraction.
#pragma once

#include <cstdint>

constexpr int kBoundaryLineIntegers = 13;

struct ScannedLine {
  float fraction;
  // Colors rgbLo, rgbHi, altLo, altHi, then the stripe, each the low 16 bits
  // of the number in the file.
  std::int16_t integers[kBoundaryLineIntegers];
};

// Scans a float and then up to 13 integers separated by white space, stopping
// at the first text that cannot begin the next number; returns how many
// values were converted (0 to 14). Text after the last number is ignored.
int ScanBoundaryLine(const char* text, ScannedLine* line);

// Reads a decimal fraction as the file's reader does ("C" conventions).
float ParseFraction(const char* text, char** end);

// Two decimals, or more for a fraction below 1.0 that two would show as
// 1.00, so that it reads back as a boundary and not as a closing line.
int FractionDecimals(float fraction);
