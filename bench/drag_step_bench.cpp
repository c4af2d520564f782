// One step of a handle's drag in the gradient view with live preview on:
// the boundary moved, the picture rendered on all cores, the view drawn
// afresh and the picture's fitted repaint into 1600 x 1200 computed; next
// to the render pass's plain memory traffic.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/baselines.h"
#include "bench/bench_fixtures.h"
#include "image/picture.h"
#include "image/picture_histogram.h"
#include "image/render.h"
#include "model/boundary_move.h"
#include "ui/gradient_drawing.h"
#include "ui/gradient_layout.h"

namespace {

void BM_DragStep(benchmark::State& state) {
  LoadStripedMandelbrot(state);
  const std::uint32_t pixelCount = picture.pixelCount;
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
    PaintFit(screen);
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  CountPicturePixels(state);
}

// The render pass's memory traffic on every core, and the same fitted paint.
void BM_DragStepBaseline(benchmark::State& state) {
  LoadStripedMandelbrot(state);
  MeasurePackRowsAndFitPaint(state);
}

BENCHMARK(BM_DragStepBaseline)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DragStep)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
