#include "tools/mandelbrot.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

std::int32_t AutomaticIterations(double viewWidth) {
  if (!(viewWidth > 0)) return 256;
  // Each halving of the view needs more steps for the filaments to close.
  double zooms = std::max(0.0, std::log2(3.5 / viewWidth));
  double steps = 256 + 100 * std::pow(zooms + 1, 1.5);
  return static_cast<std::int32_t>(std::min(steps, 1e7));
}

std::int32_t EscapeCount(double x, double y, std::int32_t iterations) {
  // The main cardioid and the period-2 bulb never escape; skipping them saves
  // the full count of steps on the darkest part of most views.
  double yy = y * y;
  double q = (x - 0.25) * (x - 0.25) + yy;
  if (q * (q + (x - 0.25)) <= 0.25 * yy) return 0;
  if ((x + 1) * (x + 1) + yy <= 0.0625) return 0;

  double zx = 0, zy = 0;
  for (std::int32_t n = 1; n <= iterations; ++n) {
    double zx2 = zx * zx, zy2 = zy * zy;
    double nextX = zx2 - zy2 + x;
    zy = 2 * zx * zy + y;
    zx = nextX;
    if (zx * zx + zy * zy > 4) return n;
  }
  return 0;
}

std::vector<std::int32_t> ComputeEscapeCounts(const MandelbrotView& view, unsigned threads,
                                              const Progress& progress) {
  const std::uint32_t width = view.width, height = view.height;
  std::vector<std::int32_t> counts(static_cast<std::size_t>(width) * height);
  if (counts.empty()) return counts;

  const std::int32_t iterations =
      view.iterations > 0 ? view.iterations : AutomaticIterations(view.viewWidth);
  const double step = view.viewWidth / width;
  const double left = view.centerX - step * width / 2;
  const double top = view.centerY + step * height / 2;

  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = std::min<unsigned>(threads, width);

  // Columns are handed out one at a time: their costs differ by orders of
  // magnitude, so a fixed split would leave most threads idle at the end.
  std::atomic<std::uint32_t> nextColumn{0};
  std::atomic<std::uint32_t> columnsDone{0};
  std::mutex progressLock;
  auto work = [&] {
    for (;;) {
      std::uint32_t x = nextColumn.fetch_add(1, std::memory_order_relaxed);
      if (x >= width) return;
      std::int32_t* column = counts.data() + static_cast<std::size_t>(x) * height;
      double cx = left + (x + 0.5) * step;
      for (std::uint32_t row = 0; row < height; ++row)
        column[row] = EscapeCount(cx, top - (row + 0.5) * step, iterations);
      std::uint32_t done = columnsDone.fetch_add(1, std::memory_order_relaxed) + 1;
      if (progress && (done % 16 == 0 || done == width)) {
        std::lock_guard<std::mutex> hold(progressLock);
        progress(static_cast<double>(done) / width);
      }
    }
  };

  std::vector<std::thread> pool;
  for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return counts;
}
