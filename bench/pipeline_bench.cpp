// The paths a user waits for, each next to the fastest plain way to move the
// same bytes, measured in the same run: the load of ODWELLS.MAT against a
// read of its bytes into a fresh and into a warm buffer; the render pass
// against a vectorized pack that reads 4 bytes and writes 3 a pixel, on as
// many threads; the .BMP save over an existing file against a write of the
// same bytes to a new name with the same fsyncs. scripts/run-bench turns the
// times into ratios and adds the whole-program measures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/baselines.h"
#include "bench/bench_fixtures.h"
#include "image/bitmap_file.h"
#include "image/picture.h"
#include "image/render.h"
#include "image/worker_pool.h"
#include "platform/replace_file.h"

namespace {

void PerPixel(benchmark::State& state, std::size_t pixels) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pixels));
  state.counters["pixels"] = static_cast<double>(pixels);
}

std::size_t Pixels(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0)) * static_cast<std::size_t>(state.range(0));
}

void SizeAndThreadArgs(benchmark::internal::Benchmark* b) {
  int count = 0;
  const int* sizes = BenchSizes(&count);
  for (int i = 0; i < count; ++i) {
    b->Args({sizes[i], 1});
    b->Args({sizes[i], static_cast<std::int64_t>(CoreCount())});
  }
}

// The all-distinct pictures cost seconds a pass in the plain sweep: the
// two smaller sizes, under each table that costs most.
void DistinctArgs(benchmark::internal::Benchmark* b) {
  int count = 0;
  const int* sizes = BenchSizes(&count);
  for (int i = 0; i < count && sizes[i] <= 4096; ++i) {
    for (int table = 0; table < kCostlyTables; ++table) {
      b->Args({sizes[i], table, 1});
      b->Args({sizes[i], table, static_cast<std::int64_t>(CoreCount())});
    }
  }
}

void DistinctPlainArgs(benchmark::internal::Benchmark* b) {
  int count = 0;
  const int* sizes = BenchSizes(&count);
  for (int i = 0; i < count && sizes[i] <= 4096; ++i) {
    for (int table = 0; table < kCostlyTables; ++table) b->Args({sizes[i], table});
  }
}

void LoadMandelbrot(const benchmark::State& state) {
  LoadPictureOrDie(MandelbrotFile(static_cast<int>(state.range(0))),
                   OrdinaryTable(static_cast<std::uint32_t>(Pixels(state))));
}

// --- load -----------------------------------------------------------------

// As at start: the blocks and the helpers are new each time.
void BM_Load(benchmark::State& state) {
  const std::string& path = MandelbrotFile(static_cast<int>(state.range(0)));
  ReleasePicture();
  for (auto _ : state) {
    if (LoadDwellMatrixFrom(path.c_str()) != kLoadOk) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(picture.dwells);
    state.PauseTiming();
    ReleasePicture();
    state.ResumeTiming();
  }
  PerPixel(state, Pixels(state));
}

// The file's bytes into a buffer of its size, new each time, so the kernel
// gives it fresh pages as the load's blocks get.
void BM_ReadFresh(benchmark::State& state) {
  const std::string& path = MandelbrotFile(static_cast<int>(state.range(0)));
  const std::size_t bytes = FileSize(path);
  for (auto _ : state) {
    void* buffer = std::malloc(bytes);
    if (buffer == nullptr || !ReadWholeFile(path, buffer, bytes)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
    std::free(buffer);
  }
  PerPixel(state, Pixels(state));
}

// The same into one buffer, already touched: the copy alone.
void BM_ReadWarm(benchmark::State& state) {
  const std::string& path = MandelbrotFile(static_cast<int>(state.range(0)));
  const std::size_t bytes = FileSize(path);
  std::vector<char> buffer(bytes, 1);
  for (auto _ : state) {
    if (!ReadWholeFile(path, buffer.data(), bytes)) state.SkipWithError("read failed");
    benchmark::ClobberMemory();
  }
  PerPixel(state, Pixels(state));
}

// --- render ---------------------------------------------------------------

void BM_Render(benchmark::State& state) {
  LoadMandelbrot(state);
  const auto threads = static_cast<unsigned>(state.range(1));
  for (auto _ : state) {
    RenderPictureWithThreads(threads);
    benchmark::ClobberMemory();
  }
  PerPixel(state, Pixels(state));
}

// The pack through the cache, or with stores past it (BM_PackPastCache):
// the faster of the two is the render pass's baseline.
void Pack(benchmark::State& state, bool pastCache) {
  LoadMandelbrot(state);
  const auto threads = static_cast<unsigned>(state.range(1));
  for (auto _ : state) {
    PackRowsInParts(threads, pastCache);
    benchmark::ClobberMemory();
  }
  PerPixel(state, Pixels(state));
}

void BM_Pack(benchmark::State& state) { Pack(state, false); }
void BM_PackPastCache(benchmark::State& state) { Pack(state, true); }

void BM_RenderDistinct(benchmark::State& state) {
  const std::uint32_t pixels = static_cast<std::uint32_t>(Pixels(state));
  LoadPictureOrDie(DistinctValuesFile(static_cast<int>(state.range(0))),
                   CostlyTable(static_cast<int>(state.range(1)), pixels));
  const auto threads = static_cast<unsigned>(state.range(2));
  for (auto _ : state) {
    RenderPictureWithThreads(threads);
    benchmark::ClobberMemory();
  }
  PerPixel(state, pixels);
}

void BM_PlainSweepDistinct(benchmark::State& state) {
  const std::uint32_t pixels = static_cast<std::uint32_t>(Pixels(state));
  LoadPictureOrDie(DistinctValuesFile(static_cast<int>(state.range(0))),
                   CostlyTable(static_cast<int>(state.range(1)), pixels));
  for (auto _ : state) {
    RenderPicturePlain();
    benchmark::ClobberMemory();
  }
  PerPixel(state, pixels);
}

// --- save -----------------------------------------------------------------

// Save over the file the last save wrote, as a user saving again does.
void BM_SaveOver(benchmark::State& state) {
  LoadMandelbrot(state);
  RenderPicture();
  const std::string path = ScratchFolderPath() + "/picture.bmp";
  if (!WriteBitmapFile(path.c_str())) state.SkipWithError("first save failed");
  for (auto _ : state) {
    if (!WriteBitmapFile(path.c_str())) state.SkipWithError("save failed");
    // The old file is given back after the save, as the baseline's unlink.
    state.PauseTiming();
    WaitForReplacedFiles();
    state.ResumeTiming();
  }
  PerPixel(state, Pixels(state));
  unlink(path.c_str());
}

// As many bytes as the .BMP holds to a name that does not exist yet.
void BM_WriteNew(benchmark::State& state) {
  LoadMandelbrot(state);
  RenderPicture();
  const std::size_t bytes = 54 + static_cast<std::size_t>(picture.height) * picture.stride;
  std::vector<std::uint8_t> file(14, 0);
  file.insert(file.end(), picture.bitmap, picture.bitmap + (bytes - 14));
  const std::string path = ScratchFolderPath() + "/baseline.bin";
  for (auto _ : state) {
    if (!WriteSynced(path, file.data(), file.size())) state.SkipWithError("write failed");
    state.PauseTiming();
    unlink(path.c_str());
    state.ResumeTiming();
  }
  PerPixel(state, Pixels(state));
}

BENCHMARK(BM_ReadFresh)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadWarm)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Load)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pack)->Apply(SizeAndThreadArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PackPastCache)->Apply(SizeAndThreadArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Render)->Apply(SizeAndThreadArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderDistinct)->Apply(DistinctArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSweepDistinct)->Apply(DistinctPlainArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteNew)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveOver)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
