// The main window's picture paths a user waits for. Live preview: one Inc in
// the editor, the render pass on all cores and the repaint of the picture
// fitted into 1600 x 1200, next to the render pass's plain memory traffic
// and the same repaint. The fitted paint alone: 8192 x 8192 area-averaged
// into 1600 x 1200, next to a plain read of the pixel block on as many
// threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/baselines.h"
#include "bench/bench_fixtures.h"
#include "image/picture.h"
#include "image/render.h"
#include "model/boundary_table.h"

namespace {

void Load(benchmark::State& state) {
  LoadStripedMandelbrot(state);
  RenderPicture();
}

void BM_LivePreview(benchmark::State& state) {
  Load(state);
  std::vector<std::uint32_t> screen(std::size_t{kScreenWidth} * kScreenHeight);
  int step = 0;
  for (auto _ : state) {
    // Inc and Dec in turn on one record, so every pass recolors a band.
    if (step++ % 2 == 0) {
      NudgeUp(boundaryTable, 3, picture.pixelCount);
    } else {
      NudgeDown(boundaryTable, 3, picture.pixelCount);
    }
    RenderPicture();
    PaintFit(screen);
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  CountPicturePixels(state);
}

void BM_LivePreviewBaseline(benchmark::State& state) {
  Load(state);
  MeasurePackRowsAndFitPaint(state);
}

void BM_FitPaint(benchmark::State& state) {
  Load(state);
  std::vector<std::uint32_t> screen(std::size_t{kScreenWidth} * kScreenHeight);
  for (auto _ : state) {
    PaintFit(screen);
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  CountPicturePixels(state);
}

// Every byte of the pixel rows read once, eight at a time, on all cores, and
// the screen's pixels written: the least any fitted paint must move.
__attribute__((target_clones("avx2", "default"), optimize("O3"))) void SumRows(
    std::size_t firstRow, std::size_t endRow, std::uint64_t* out) {
  std::uint64_t sum = 0;
  const std::size_t words = picture.stride / 8;
  for (std::size_t row = firstRow; row < endRow; ++row) {
    const std::uint8_t* bytes = picture.pixels + row * picture.stride;
    for (std::size_t i = 0; i < words; ++i) {
      std::uint64_t word;
      std::memcpy(&word, bytes + 8 * i, 8);
      sum += word;
    }
  }
  *out = sum;
}

void BM_FitPaintBaseline(benchmark::State& state) {
  Load(state);
  const unsigned threads = AllCores();
  const std::size_t height = picture.height;
  std::vector<std::uint64_t> sums(threads);
  std::vector<std::uint32_t> screen(std::size_t{kScreenWidth} * kScreenHeight);
  for (auto _ : state) {
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
      pool.emplace_back(SumRows, height * t / threads, height * (t + 1) / threads, &sums[t]);
    }
    for (std::thread& worker : pool) worker.join();
    std::fill(screen.begin(), screen.end(), static_cast<std::uint32_t>(sums[0]));
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  CountPicturePixels(state);
}

BENCHMARK(BM_LivePreviewBaseline)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LivePreview)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitPaintBaseline)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitPaint)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
