// The Mandelbrot computation behind quorvel-dwells and the benchmarks: the
// escape count of every pixel of a view, computed on several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct MandelbrotView {
  std::uint32_t width;
  std::uint32_t height;
  double centerX;
  double centerY;
  double viewWidth;       // of the whole picture, on the real axis
  std::int32_t iterations;
};

// Seahorse valley: spirals and fine filaments at every scale.
constexpr MandelbrotView kDefaultView = {800, 600, -0.7453, 0.1127, 0.0065, 0};

// An iteration limit that grows with the zoom, for views that do not give one.
std::int32_t AutomaticIterations(double viewWidth);

// The iteration at which the orbit of c left the circle of radius 2 (1 or
// more), or 0 when it stayed inside for `iterations` steps.
std::int32_t EscapeCount(double x, double y, std::int32_t iterations);

// Called now and then with the share of columns done (0 to 1); from any thread,
// never concurrently.
using Progress = std::function<void(double done)>;

// Escape counts in the stored order of the dwell file: columns from the left,
// each from the top row down. threads 0 means every core.
std::vector<std::int32_t> ComputeEscapeCounts(const MandelbrotView& view, unsigned threads,
                                              const Progress& progress = {});
