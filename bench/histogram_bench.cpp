// The picture's histogram, taken when the gradient view first opens, next to
// a pass that only reads the same dwell values on as many threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "bench/bench_fixtures.h"
#include "image/picture.h"
#include "image/picture_histogram.h"

namespace {

void SizeAndThreadArgs(benchmark::internal::Benchmark* b) {
  int count = 0;
  const int* sizes = BenchSizes(&count);
  for (int i = 0; i < count; ++i) {
    b->Args({sizes[i], 1});
    b->Args({sizes[i], static_cast<std::int64_t>(AllCores())});
  }
}

void BM_Histogram(benchmark::State& state) {
  LoadStripedMandelbrot(state);
  auto histogram = std::make_unique<PictureHistogram>();
  for (auto _ : state) {
    TakePictureHistogram(picture.dwells, picture.pixelCount, histogram.get(),
                         static_cast<unsigned>(state.range(1)));
    benchmark::DoNotOptimize(histogram->bins[0]);
  }
  CountPicturePixels(state);
}

void SumValues(const std::int32_t* dwells, std::size_t first, std::size_t end, std::uint32_t* out) {
  std::uint32_t sum = 0;
  for (std::size_t i = first; i < end; ++i) sum += static_cast<std::uint32_t>(dwells[i]);
  *out = sum;
}

// Every dwell value read once, split among the threads as the histogram is.
void BM_HistogramBaseline(benchmark::State& state) {
  LoadStripedMandelbrot(state);
  const auto threads = static_cast<std::size_t>(state.range(1));
  const std::size_t pixels = picture.pixelCount;
  std::vector<std::uint32_t> sums(threads);
  for (auto _ : state) {
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t)
      pool.emplace_back(SumValues, picture.dwells, pixels * t / threads, pixels * (t + 1) / threads,
                        &sums[t]);
    SumValues(picture.dwells, 0, pixels / threads, &sums[0]);
    for (std::thread& worker : pool) worker.join();
    benchmark::DoNotOptimize(sums.data());
  }
  CountPicturePixels(state);
}

BENCHMARK(BM_HistogramBaseline)->Apply(SizeAndThreadArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Histogram)->Apply(SizeAndThreadArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
