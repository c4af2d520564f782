// An independent reading of a GIMP gradient for the tests: parses the text
// with a stream and evaluates GIMP's blending and coloring formulas, written
// apart from the tool's own code so that the two can be compared.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <locale>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "model/boundary_table.h"

namespace sampler {

struct Segment {
  double left, middle, right;
  double lo[4], hi[4];
  int blend, coloring;
};

inline std::vector<Segment> Parse(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  std::string line;
  std::getline(in, line);  // the magic line
  std::getline(in, line);
  if (line.rfind("Name:", 0) == 0) std::getline(in, line);
  int count = std::stoi(line);
  std::vector<Segment> segments(count);
  for (Segment& s : segments) {
    std::getline(in, line);
    std::istringstream words(line);
    words.imbue(std::locale::classic());
    words >> s.left >> s.middle >> s.right;
    for (double& c : s.lo) words >> c;
    for (double& c : s.hi) words >> c;
    words >> s.blend >> s.coloring;
  }
  return segments;
}

inline double Linear(double m, double p) {
  if (p <= m) return m < 1e-10 ? 0.0 : p / (2 * m);
  return 1.0 - m < 1e-10 ? 1.0 : 0.5 + (p - m) / (2 * (1.0 - m));
}

// fromLeft: the limit from below, which differs from the value only for a step.
inline double Factor(const Segment& s, double x, bool fromLeft) {
  double w = s.right - s.left;
  double m = (s.middle - s.left) / w;
  double p = (x - s.left) / w;
  switch (s.blend) {
    case 1: return std::exp(std::log(p) * std::log(0.5) / std::log(m));
    case 2: return 0.5 - 0.5 * std::cos(std::numbers::pi * Linear(m, p));
    case 3: return std::sqrt(Linear(m, p) * (2.0 - Linear(m, p)));
    case 4: return 1.0 - std::sqrt((1.0 - Linear(m, p)) * (1.0 + Linear(m, p)));
    case 5: return fromLeft ? (p > m ? 1.0 : 0.0) : (p >= m ? 1.0 : 0.0);
    default: return Linear(m, p);
  }
}

// Hue in turns, with the sector formula h = (k + (a - b) / c) / 6.
inline void ToHsv(const double* c, double* h, double* s, double* v) {
  double mx = std::max({c[0], c[1], c[2]}), mn = std::min({c[0], c[1], c[2]});
  *v = mx;
  *s = mx > 0 ? (mx - mn) / mx : 0.0;
  *h = 0.0;
  if (mx == mn) return;
  double d = mx - mn;
  double sector = mx == c[0] ? std::fmod((c[1] - c[2]) / d + 6.0, 6.0)
                  : mx == c[1] ? (c[2] - c[0]) / d + 2.0
                               : (c[0] - c[1]) / d + 4.0;
  *h = sector / 6.0;
}

inline void FromHsv(double h, double s, double v, double* c) {
  for (int i = 0; i < 3; ++i) {
    double n = i == 0 ? 5.0 : i == 1 ? 3.0 : 1.0;
    double k = std::fmod(n + h * 6.0, 6.0);
    c[i] = v - v * s * std::max(0.0, std::min({k, 4.0 - k, 1.0}));
  }
}

inline std::uint8_t Byte(double c) {
  return static_cast<std::uint8_t>(std::floor(std::clamp(c, 0.0, 1.0) * 255.0 + 0.5));
}

inline Rgb ColorIn(const Segment& s, double x, bool fromLeft) {
  double f = Factor(s, x, fromLeft);
  double c[3];
  if (s.coloring == 0) {
    for (int i = 0; i < 3; ++i) c[i] = s.lo[i] + (s.hi[i] - s.lo[i]) * f;
  } else {
    double h0, s0, v0, h1, s1, v1;
    ToHsv(s.lo, &h0, &s0, &v0);
    ToHsv(s.hi, &h1, &s1, &v1);
    // Counter-clockwise turns the hue up, clockwise down; equal hues make a
    // whole turn.
    double turn = s.coloring == 1 ? std::fmod(h1 - h0 + 1.0, 1.0) : -std::fmod(h0 - h1 + 1.0, 1.0);
    if (turn == 0.0) turn = s.coloring == 1 ? 1.0 : -1.0;
    double h = std::fmod(h0 + turn * f + 2.0, 1.0);
    FromHsv(h, s0 + (s1 - s0) * f, v0 + (v1 - v0) * f, c);
  }
  return {Byte(c[0]), Byte(c[1]), Byte(c[2])};
}

// The color a band starting at x begins with: the segment that starts there.
inline Rgb StartColor(const std::vector<Segment>& g, double x) {
  for (const Segment& s : g) {
    if (x < s.right) return ColorIn(s, std::max(x, s.left), false);
  }
  return ColorIn(g.back(), g.back().right, false);
}

// The color a band ending at x reaches: the segment that ends there.
inline Rgb EndColor(const std::vector<Segment>& g, double x) {
  for (const Segment& s : g) {
    if (x <= s.right) return ColorIn(s, std::max(x, s.left), true);
  }
  return ColorIn(g.back(), g.back().right, true);
}

}  // namespace sampler
