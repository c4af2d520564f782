/*
 * Turns gradient segments into bands on the grid of hundredths and hands them on to be fitted and
 * written into the table. GradientBands walks the segments in order: one that IsOneBand accepts
 * passes through whole, the others are cut by CutsOf and sampled with SegmentColorAt at each cut.
 * GradientToTable has to fit the bands before FillTable, since cutting alone can leave bands of no
 * width or more than the table holds. Losses are collected as warnings and the conversion goes on.
 */
#include "tools/palette/gradient_import.h"

#include <cmath>

#include "tools/palette/gradient_color.h"

namespace {

// GIMP writes six decimals, each off by up to half a millionth; a middle this
// close to the centre is the centre.
constexpr double kCentreSlack = 2e-6;

// A segment from 0 to 0.333333 with its middle at 0.166667 has its centre at 0.1666665; the half
// millionth between them is within the slack, so it still counts as one band.
bool IsOneBand(const GradientSegment& segment) {
  double centre = (segment.left + segment.right) / 2.0;
  return segment.blending == kBlendLinear && segment.coloring == kColoringRgb &&
         std::fabs(segment.middle - centre) <= kCentreSlack;
}

// Cut positions within the segment, on hundredths so that the colors sampled
// there are the colors the written file's bands start with.
std::vector<double> CutsOf(const GradientSegment& segment) {
  std::vector<double> cuts = {segment.left};
  int lastCut = HundredthsOf(segment.left);
  int rightHundredths = HundredthsOf(segment.right);
  auto addInner = [&](double position) {
    int hundredths = HundredthsOf(position);
    double at = hundredths / static_cast<double>(kHundredths);
    // A cut must land on a later hundredth than the one before and on an earlier one than the
    // right edge. From 0 to 0.25 the quarter points give 0.06, 0.13 and 0.19; from 0.50 to 0.51
    // they round to 50 or 51 and none is taken.
    if (hundredths > lastCut && hundredths < rightHundredths && at > cuts.back() &&
        at < segment.right) {
      lastCut = hundredths;
      cuts.push_back(at);
    }
  };
  if (segment.blending == kBlendStep) {
    addInner(segment.middle);
  } else {
    double width = segment.right - segment.left;
    for (int k = 1; k < kBandsPerCurvedSegment; ++k) {
      addInner(segment.left + width * k / kBandsPerCurvedSegment);
    }
  }
  return cuts;
}

bool IsOpaque(const GradientColor& color) { return color.alpha >= 1.0; }

}  // namespace

std::vector<PaletteBand> GradientBands(const GimpGradient& gradient,
                                     std::vector<InputProblem>* warnings) {
  std::vector<PaletteBand> bands;
  bool warnedAlpha = false;
  for (const GradientSegment& segment : gradient.segments) {
    // Reported once for the whole gradient, at the first segment concerned, while the end color
    // warning below comes once per segment.
    if (!warnedAlpha && (!IsOpaque(segment.leftColor) || !IsOpaque(segment.rightColor))) {
      warnings->push_back({segment.line, "transparency is dropped; colors are taken as opaque"});
      warnedAlpha = true;
    }
    if (segment.leftColorType != kEndColorFixed || segment.rightColorType != kEndColorFixed) {
      warnings->push_back({segment.line,
                           "an end color follows the foreground or background color; "
                           "the color stored in the file is used"});
    }
    if (IsOneBand(segment)) {
      bands.push_back({HundredthsOf(segment.left), RgbOf(segment.leftColor),
                       RgbOf(segment.rightColor)});
      continue;
    }
    std::vector<double> cuts = CutsOf(segment);
    // The right edge only ends the last band; the next segment opens its own band there.
    cuts.push_back(segment.right);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      PaletteBand band = {HundredthsOf(cuts[i]), RgbOf(SegmentColorAt(segment, cuts[i])),
                        RgbOf(SegmentColorAt(segment, cuts[i + 1]))};
      // A step holds each side's color up to the step, which may sit a little
      // off the grid of hundredths that the cut stands on.
      if (segment.blending == kBlendStep) {
        // A step at 0.333 is cut at 0.33, still short of the step, so a sample taken there could
        // not give this band its color.
        if (i > 0) band.lo = RgbOf(segment.rightColor);
        band.hi = band.lo;
      }
      bands.push_back(band);
    }
  }
  return bands;
}

void GradientToTable(const GimpGradient& gradient, std::uint32_t pixelCount,
                     BoundaryTable* table, std::vector<InputProblem>* warnings) {
  std::vector<PaletteBand> bands = GradientBands(gradient, warnings);
  FitCounts counts = FitBands(&bands);
  if (counts.dropped > 0) {
    warnings->push_back({0, "bands narrower than a hundredth left out: " +
                                std::to_string(counts.dropped) +
                                " (the boundary file keeps two decimals)"});
  }
  if (counts.merged > 0) {
    warnings->push_back({0, "the gradient needs more than " + std::to_string(kMostBands) +
                                " bands; the " + std::to_string(counts.merged) +
                                " shortest were merged into their neighbours"});
  }
  // back() needs a gradient with at least one segment.
  const GradientSegment& lastSegment = gradient.segments.back();
  FillTable(bands, RgbOf(SegmentColorAt(lastSegment, lastSegment.right)), pixelCount, table);
}
