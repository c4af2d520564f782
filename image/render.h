// Dwell values to colors through the boundary table, and the render pass that
// colors every pixel of the picture.
#pragma once

#include <cstddef>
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
// Rows [first, end) of the pixel block; any reach past the picture's rows
// stands for its last row.
struct RowSpan {
  std::size_t first, end;
};
constexpr RowSpan kAllRows{0, ~std::size_t{0}};
// The span cut to the loaded picture's rows.
RowSpan WithinPicture(RowSpan rows);
// RenderPicture with the rows a window shows colored first: `show` is
// called once they hold their colors, with `rendered` set, so that the
// window can paint them before the other rows are colored; it must read no
// other rows. Returns once every pixel is colored.
void RenderPictureRowsFirst(RowSpan first, void (*show)(void* context), void* context);
// How the pass writes the pixel rows: as it chooses (past the cache where
// many parts write rows larger than the last-level cache), or one way, for
// the tests. Either way gives the same bytes.
enum class PixelStores { kChosen, kThroughCache, kPastCache };
// The same pass on at most `threads` threads (0: one per core), for the
// benchmarks. Small pictures use fewer.
void RenderPictureWithThreads(unsigned threads, PixelStores stores = PixelStores::kChosen);
// The pass alone with bands taken beforehand: no wait cursor, and
// `rendered` left as it is.
struct ColorBands;
void ColorPixelsWithBands(const ColorBands& bands, unsigned threads, PixelStores stores = PixelStores::kChosen);
// The same with the rows `first` colored before the others: `between` is
// called once they hold their colors, and the others are colored after it.
void ColorRowsFirstWithBands(const ColorBands& bands, RowSpan first, unsigned threads,
                             void (*between)(void* context), void* context);
// The plain sweep, one ColorOfDwell call per pixel in array order: the
// reference that tests and benchmarks compare the fast pass with.
void RenderPicturePlain();
