// Dwell values to colors through the boundary table, and the render pass that
// colors every pixel of the picture.
#pragma once

#include <cstdint>

#include "model/boundary_table.h"

// Reads boundaryTable and picture.pixelCount.
Rgb ColorOfDwell(std::int32_t value);
Rgb InterpolateColor(std::int32_t value, int index, Rgb from, Rgb to);
// Colors every pixel of the loaded picture under the wait cursor; sets
// rendered. Takes the pixels of a render begun ahead where they are what
// this render would make (image/render_ahead.h).
// Runs on one thread per core; every pixel is what ColorOfDwell gives for its
// value with the table as it stood when the pass began.
void RenderPicture();
// The same pass on at most `threads` threads (0: one per core), for the
// benchmarks. Small pictures use fewer.
void RenderPictureWithThreads(unsigned threads);
// The pass alone with bands taken beforehand: no wait cursor, and
// `rendered` left as it is.
struct ColorBands;
void ColorPixelsWithBands(const ColorBands& bands, unsigned threads);
// The plain sweep, one ColorOfDwell call per pixel in array order: the
// reference that tests and benchmarks compare the fast pass with.
void RenderPicturePlain();
