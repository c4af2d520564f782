// A GIMP gradient (.ggr) as its text holds it: segments with positions, end
// colors, blending and coloring; the reader checks what the format promises
// (segments in order from 0 to 1) and the writer produces what GIMP reads.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "tools/palette/text_lines.h"

struct GradientColor {
  double red;
  double green;
  double blue;
  double alpha;
};

constexpr int kBlendLinear = 0;
constexpr int kBlendCurved = 1;
constexpr int kBlendSine = 2;
constexpr int kBlendSphereIncreasing = 3;
constexpr int kBlendSphereDecreasing = 4;
constexpr int kBlendStep = 5;

constexpr int kColoringRgb = 0;
constexpr int kColoringHsvCounterClockwise = 1;
constexpr int kColoringHsvClockwise = 2;

constexpr int kEndColorFixed = 0;  // 1 to 4: the painter's foreground or background

struct GradientSegment {
  double left;
  double middle;
  double right;
  GradientColor leftColor;
  GradientColor rightColor;
  int blending = kBlendLinear;
  int coloring = kColoringRgb;
  int leftColorType = kEndColorFixed;
  int rightColorType = kEndColorFixed;
  int line = 0;  // where the segment stood in its file
};

struct GimpGradient {
  std::string name;
  std::vector<GradientSegment> segments;
};

// False with the problem (its line) when the text is not a gradient.
bool ReadGimpGradient(std::istream& in, GimpGradient* gradient, InputProblem* problem);

// Fixed end colors, 15 numbers a segment, as current GIMP writes them.
void WriteGimpGradient(std::ostream& out, const GimpGradient& gradient);
