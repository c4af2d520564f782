// The color of a GIMP gradient segment at a position: GIMP's published
// blending functions (linear, curved, sine, the two spheres, step) and its
// RGB and HSV coloring.
#pragma once

#include "model/boundary_table.h"
#include "tools/palette/gimp_gradient.h"

// position is absolute, from segment.left to segment.right; the end color
// types are not looked at (the stored colors stand). Alpha is blended too.
GradientColor SegmentColorAt(const GradientSegment& segment, double position);

// The 0-to-1 blend factor at a position 0 to 1 within the segment, its
// middle given the same way.
double BlendFactor(int blending, double middle, double position);

// Channels 0 to 1 as bytes, rounded, out-of-range values held to the ends.
Rgb RgbOf(const GradientColor& color);
