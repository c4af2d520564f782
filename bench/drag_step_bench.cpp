// One step of a handle's drag in the gradient view with live preview on:
// the boundary moved, the picture rendered on all cores, the view drawn
// afresh and the picture's fitted repaint into 1600 x 1200 computed; next
// to the render pass's plain memory traffic.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "bench/baselines.h"
#include "bench/bench_fixtures.h"
#include "image/picture.h"
#include "image/picture_histogram.h"
#include "image/render.h"
#include "model/boundary_move.h"
#include "platform/stretch_pixels.h"
#include "ui/gradient_drawing.h"
#include "ui/gradient_layout.h"

namespace {

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;

void SizeArgs(benchmark::internal::Benchmark* b) {
  int count = 0;
  const int* sizes = BenchSizes(&count);
  for (int i = 0; i < count; ++i) b->Arg(sizes[i]);
}

void PerPixel(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(picture.pixelCount));
  state.counters["pixels"] = picture.pixelCount;
}

// The fitted view of the picture: the whole of it into the screen's size,
// kept to its shape.
void PaintFitted(std::vector<std::uint32_t>& screen) {
  const double scale = std::min(double(kScreenWidth) / picture.width, double(kScreenHeight) / picture.height);
  const int width = std::max(1, static_cast<int>(picture.width * scale));
  const int height = std::max(1, static_cast<int>(picture.height * scale));
  const PixelRows rows{picture.pixels, picture.width, picture.height, picture.stride, true};
  const StretchArea area{0, 0, picture.width, picture.height, width, height, 0, 0, width, height};
  StretchPixels(rows, area, screen.data(), kScreenWidth, 0);
}

void BM_DragStep(benchmark::State& state) {
  const auto size = static_cast<int>(state.range(0));
  const auto pixelCount = static_cast<std::uint32_t>(size) * size;
  LoadPictureOrDie(MandelbrotFile(size), StripedTable(pixelCount));
  auto histogram = std::make_unique<PictureHistogram>();
  TakePictureHistogram(picture.dwells, picture.pixelCount, histogram.get());
  const GradientLayout layout = LayOutGradientView(1034, 260);
  ViewPixels view;
  SizeViewPixels(&view, layout.width, layout.height);
  std::vector<std::uint32_t> screen(std::size_t{kScreenWidth} * kScreenHeight);
  // Record 3 of the striped table, dragged back and forth by a few columns.
  const int record = 3;
  MoveRange range{};
  BoundaryMoveRange(boundaryTable, record, &range);
  const int middle = (range.lowest + range.highest) / 2;
  int step = 0;
  for (auto _ : state) {
    MoveBoundaryTo(boundaryTable, record, middle + (step++ % 2 == 0 ? 5 : -5), pixelCount);
    RenderPicture();
    DrawGradientView(view, layout, boundaryTable, pixelCount, histogram.get(), GradientMarks{});
    PaintFitted(screen);
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  PerPixel(state);
}

// The render pass's memory traffic on every core, and the same fitted paint.
void BM_DragStepBaseline(benchmark::State& state) {
  const auto size = static_cast<int>(state.range(0));
  LoadPictureOrDie(MandelbrotFile(size), StripedTable(static_cast<std::uint32_t>(size) * size));
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t height = picture.height;
  std::vector<std::uint32_t> screen(std::size_t{kScreenWidth} * kScreenHeight);
  for (auto _ : state) {
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
      pool.emplace_back(PackRows, height * t / threads, height * (t + 1) / threads);
    PackRows(0, height / threads);
    for (std::thread& worker : pool) worker.join();
    PaintFitted(screen);
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  PerPixel(state);
}

BENCHMARK(BM_DragStepBaseline)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DragStep)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
