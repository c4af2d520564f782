/*
 * Computes the color of a gradient segment at a position and converts colors to bytes. The
 * position is first scaled to the segment's own 0 to 1, BlendFactor bends it into a mixing factor
 * around the middle point, and that factor then mixes the end colors either channel by channel or
 * through hue, saturation and value. Alpha is mixed directly in both cases. The functions keep no
 * state, and the end color types play no part here.
 */
#include "tools/palette/gradient_color.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// GIMP's own guard against division by a vanishing width.
constexpr double kEpsilon = 1e-10;

// Two straight pieces that meet at 0.5 on the middle point: with middle 0.25, position 0.625 gives
// 0.5 + 0.5 * 0.375 / 0.75 = 0.75. The guards cover a middle at either end, where one piece has no
// width.
double LinearFactor(double middle, double position) {
  if (position <= middle) return middle < kEpsilon ? 0.0 : 0.5 * position / middle;
  double rest = 1.0 - middle;
  return rest < kEpsilon ? 1.0 : 0.5 + 0.5 * (position - middle) / rest;
}

struct Hsv {
  double hue;  // 0 to 1
  double saturation;
  double value;
};

Hsv HsvOf(const GradientColor& c) {
  double high = std::max({c.red, c.green, c.blue});
  double low = std::min({c.red, c.green, c.blue});
  double spread = high - low;
  Hsv hsv = {0.0, high > 0.0 ? spread / high : 0.0, high};
  // Grays have no hue; leaving it at 0 also avoids dividing by a spread of 0.
  if (spread <= 0.0) return hsv;
  double hue;
  if (c.red == high) {
    hue = (c.green - c.blue) / spread;
  } else if (c.green == high) {
    hue = 2.0 + (c.blue - c.red) / spread;
  } else {
    hue = 4.0 + (c.red - c.green) / spread;
  }
  hue /= 6.0;
  // Only the red case can go negative: red 1, green 0, blue 0.5 gives -0.5 / 6, about -0.083,
  // which wraps to 0.917.
  if (hue < 0.0) hue += 1.0;
  hsv.hue = hue;
  return hsv;
}

GradientColor ColorOfHsv(const Hsv& hsv, double alpha) {
  double v = hsv.value;
  if (hsv.saturation <= 0.0) return {v, v, v, alpha};
  double sector = hsv.hue * 6.0;
  // Hue 1 is the same red as hue 0, and without this it would fall into the default case meant for
  // sector 5.
  if (sector >= 6.0) sector = 0.0;
  int whole = static_cast<int>(std::floor(sector));
  double part = sector - whole;
  double p = v * (1.0 - hsv.saturation);
  double q = v * (1.0 - hsv.saturation * part);
  double t = v * (1.0 - hsv.saturation * (1.0 - part));
  switch (whole) {
    case 0: return {v, t, p, alpha};
    case 1: return {q, v, p, alpha};
    case 2: return {p, v, t, alpha};
    case 3: return {p, q, v, alpha};
    case 4: return {t, p, v, alpha};
    default: return {v, p, q, alpha};
  }
}

double Mix(double from, double to, double factor) { return from + (to - from) * factor; }

}  // namespace

double BlendFactor(int blending, double middle, double position) {
  switch (blending) {
    // The exponent is chosen so that the middle maps to 0.5: for middle 0.25 it is 0.5, and 0.25
    // to that power is 0.5.
    case kBlendCurved:
      // A middle at 1 would divide by log(1) = 0.
      return std::pow(position, std::log(0.5) / std::log(std::clamp(middle, kEpsilon, 1.0 - kEpsilon)));
    case kBlendSine:
      return (std::sin(-std::numbers::pi / 2.0 + std::numbers::pi * LinearFactor(middle, position)) +
              1.0) / 2.0;
    case kBlendSphereIncreasing: {
      // x runs from -1 to 0, so the factor follows a quarter circle that rises steeply at first;
      // the decreasing case is its mirror, steep at the end.
      double x = LinearFactor(middle, position) - 1.0;
      return std::sqrt(1.0 - x * x);
    }
    case kBlendSphereDecreasing: {
      double x = LinearFactor(middle, position);
      return 1.0 - std::sqrt(1.0 - x * x);
    }
    case kBlendStep:
      return position >= middle ? 1.0 : 0.0;
    default:
      return LinearFactor(middle, position);
  }
}

GradientColor SegmentColorAt(const GradientSegment& segment, double position) {
  double width = segment.right - segment.left;
  // A segment too narrow to divide by is treated as if asked for its center.
  double middle = 0.5;
  double at = 0.5;
  if (width >= kEpsilon) {
    middle = (segment.middle - segment.left) / width;
    at = std::clamp((position - segment.left) / width, 0.0, 1.0);
  }
  double factor = BlendFactor(segment.blending, middle, at);
  const GradientColor& l = segment.leftColor;
  const GradientColor& r = segment.rightColor;
  double alpha = Mix(l.alpha, r.alpha, factor);
  if (segment.coloring == kColoringRgb) {
    return {Mix(l.red, r.red, factor), Mix(l.green, r.green, factor),
            Mix(l.blue, r.blue, factor), alpha};
  }
  Hsv from = HsvOf(l);
  Hsv to = HsvOf(r);
  Hsv mixed = {from.hue, Mix(from.saturation, to.saturation, factor),
               Mix(from.value, to.value, factor)};
  if (segment.coloring == kColoringHsvCounterClockwise) {
    if (from.hue < to.hue) {
      mixed.hue += (to.hue - from.hue) * factor;
    } else {
      // The hue must go up through 1 and wrap. From 0.9 to 0.1 the way is 0.2, so a factor of 0.75
      // gives 1.05, wrapped to 0.05. Equal hues land here as well and make a full turn.
      mixed.hue += (1.0 - (from.hue - to.hue)) * factor;
      if (mixed.hue > 1.0) mixed.hue -= 1.0;
    }
  } else {
    if (to.hue < from.hue) {
      mixed.hue -= (from.hue - to.hue) * factor;
    } else {
      mixed.hue -= (1.0 - (to.hue - from.hue)) * factor;
      if (mixed.hue < 0.0) mixed.hue += 1.0;
    }
  }
  return ColorOfHsv(mixed, alpha);
}

Rgb RgbOf(const GradientColor& color) {
  auto byte = [](double channel) {
    // clamp would pass a NaN through, and lround has no defined result for it. Ordinary channels
    // round to nearest, so 0.5 becomes 127.5 and then 128.
    if (std::isnan(channel)) channel = 0.0;
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0, 1.0) * 255.0));
  };
  return {byte(color.red), byte(color.green), byte(color.blue)};
}
