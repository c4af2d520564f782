// The hot paths a user waits for, each next to a baseline measured in the same
// run: the load of ODWELLS.MAT against reading its bytes, the render pass
// against a pass that writes one fixed color, the .BMP write against writing
// as many bytes. scripts/run-bench turns the times into ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "bench/bench_fixtures.h"
#include "image/bitmap_file.h"
#include "image/picture.h"
#include "image/render.h"

namespace {

unsigned AllCores() { return std::max(1u, std::thread::hardware_concurrency()); }

void PerPixel(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(picture.pixelCount));
  state.counters["pixels"] = picture.pixelCount;
}

void SizeArgs(benchmark::internal::Benchmark* b) {
  int count = 0;
  const int* sizes = BenchSizes(&count);
  for (int i = 0; i < count; ++i) b->Arg(sizes[i]);
}

void SizeAndThreadArgs(benchmark::internal::Benchmark* b) {
  int count = 0;
  const int* sizes = BenchSizes(&count);
  for (int i = 0; i < count; ++i) {
    b->Args({sizes[i], 1});
    b->Args({sizes[i], static_cast<std::int64_t>(AllCores())});
  }
}

// --- load -----------------------------------------------------------------

void BM_Load(benchmark::State& state) {
  const std::string& path = MandelbrotFile(static_cast<int>(state.range(0)));
  ReleasePicture();
  for (auto _ : state) {
    if (LoadDwellMatrixFrom(path.c_str()) != kLoadOk) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(picture.dwells);
    state.PauseTiming();
    std::uint32_t pixels = picture.pixelCount;
    ReleasePicture();
    picture.pixelCount = pixels;
    state.ResumeTiming();
  }
  PerPixel(state);
}

// The same file's bytes into a fresh buffer of the same size.
void BM_LoadBaseline(benchmark::State& state) {
  const std::string& path = MandelbrotFile(static_cast<int>(state.range(0)));
  const std::size_t pixels = static_cast<std::size_t>(state.range(0)) * state.range(0);
  for (auto _ : state) {
    int fd = open(path.c_str(), O_RDONLY);
    off_t size = lseek(fd, 0, SEEK_END);
    lseek(fd, 0, SEEK_SET);
    std::unique_ptr<char[]> buffer(new char[size]);
    for (off_t done = 0; done < size;) {
      ssize_t n = read(fd, buffer.get() + done, size - done);
      if (n <= 0) break;
      done += n;
    }
    close(fd);
    benchmark::DoNotOptimize(buffer.get());
    benchmark::ClobberMemory();
  }
  picture.pixelCount = static_cast<std::uint32_t>(pixels);
  PerPixel(state);
}

// --- render ---------------------------------------------------------------

void BM_Render(benchmark::State& state) {
  LoadPictureOrDie(MandelbrotFile(static_cast<int>(state.range(0))),
                   StripedTable(static_cast<std::uint32_t>(state.range(0) * state.range(0))));
  for (auto _ : state) {
    RenderPictureWithThreads(static_cast<unsigned>(state.range(1)));
    benchmark::ClobberMemory();
  }
  PerPixel(state);
}

void BM_RenderWorstCase(benchmark::State& state) {
  LoadPictureOrDie(DistinctValuesFile(static_cast<int>(state.range(0))),
                   WorstCaseTable(static_cast<std::uint32_t>(state.range(0) * state.range(0))));
  for (auto _ : state) {
    RenderPictureWithThreads(static_cast<unsigned>(state.range(1)));
    benchmark::ClobberMemory();
  }
  PerPixel(state);
}

void BM_PlainSweep(benchmark::State& state) {
  LoadPictureOrDie(MandelbrotFile(static_cast<int>(state.range(0))),
                   StripedTable(static_cast<std::uint32_t>(state.range(0) * state.range(0))));
  for (auto _ : state) {
    RenderPicturePlain();
    benchmark::ClobberMemory();
  }
  PerPixel(state);
}

void BM_PlainSweepWorstCase(benchmark::State& state) {
  LoadPictureOrDie(DistinctValuesFile(static_cast<int>(state.range(0))),
                   WorstCaseTable(static_cast<std::uint32_t>(state.range(0) * state.range(0))));
  for (auto _ : state) {
    RenderPicturePlain();
    benchmark::ClobberMemory();
  }
  PerPixel(state);
}

// Reads every dwell value and writes one fixed color into the pixel rows:
// the memory traffic of a render pass with no color work at all, as fast as
// the machine moves it (a row copied from a ready-made one).
void FixedColorRows(const std::vector<std::uint8_t>& colorRow, std::uint32_t firstRow,
                    std::uint32_t endRow) {
  const std::uint32_t width = picture.width;
  std::uint32_t seen = 0;
  for (std::uint32_t r = firstRow; r < endRow; ++r) {
    const std::int32_t* dwells = picture.dwells + static_cast<std::size_t>(r) * width;
    for (std::uint32_t x = 0; x < width; ++x) seen += static_cast<std::uint32_t>(dwells[x]);
    std::memcpy(picture.pixels + r * picture.stride, colorRow.data(), 3 * std::size_t{width});
  }
  benchmark::DoNotOptimize(seen);
}

void BM_RenderBaseline(benchmark::State& state) {
  LoadPictureOrDie(MandelbrotFile(static_cast<int>(state.range(0))),
                   StripedTable(static_cast<std::uint32_t>(state.range(0) * state.range(0))));
  const unsigned threads = static_cast<unsigned>(state.range(1));
  const std::uint32_t height = picture.height;
  std::vector<std::uint8_t> colorRow(3 * std::size_t{picture.width});
  for (std::size_t i = 0; i < colorRow.size(); i += 3) {
    colorRow[i] = 200;
    colorRow[i + 1] = 100;
    colorRow[i + 2] = 50;
  }
  for (auto _ : state) {
    if (threads == 1) {
      FixedColorRows(colorRow, 0, height);
    } else {
      std::vector<std::thread> pool;
      for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(FixedColorRows, std::cref(colorRow), height * t / threads,
                          height * (t + 1) / threads);
      for (std::thread& worker : pool) worker.join();
    }
    benchmark::ClobberMemory();
  }
  PerPixel(state);
}

// --- write ----------------------------------------------------------------

void BM_WriteBitmap(benchmark::State& state) {
  LoadPictureOrDie(MandelbrotFile(static_cast<int>(state.range(0))),
                   StripedTable(static_cast<std::uint32_t>(state.range(0) * state.range(0))));
  RenderPicture();
  const std::string path = ScratchFolderPath() + "/picture.bmp";
  for (auto _ : state) {
    if (!WriteBitmapFile(path.c_str())) state.SkipWithError("write failed");
  }
  PerPixel(state);
  unlink(path.c_str());
}

// As many bytes as the .BMP holds, written straight from the bitmap block.
void BM_WriteBaseline(benchmark::State& state) {
  LoadPictureOrDie(MandelbrotFile(static_cast<int>(state.range(0))),
                   StripedTable(static_cast<std::uint32_t>(state.range(0) * state.range(0))));
  RenderPicture();
  const std::string path = ScratchFolderPath() + "/baseline.bin";
  const std::size_t bytes = 54 + static_cast<std::size_t>(picture.height) * picture.stride;
  const std::uint8_t* from = picture.bitmap;  // 14 bytes short of the file; the block is longer
  std::vector<std::uint8_t> lead(14, 0);
  for (auto _ : state) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = write(fd, lead.data(), lead.size()) == 14;
    for (std::size_t done = 14; ok && done < bytes;) {
      ssize_t n = write(fd, from + (done - 14), bytes - done);
      ok = n > 0;
      done += ok ? n : 0;
    }
    ok = close(fd) == 0 && ok;
    if (!ok) state.SkipWithError("baseline write failed");
  }
  PerPixel(state);
  unlink(path.c_str());
}

BENCHMARK(BM_LoadBaseline)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Load)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderBaseline)->Apply(SizeAndThreadArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Render)->Apply(SizeAndThreadArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSweep)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderWorstCase)->Apply(SizeAndThreadArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSweepWorstCase)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteBaseline)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteBitmap)->Apply(SizeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
