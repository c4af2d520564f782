/*
 * Makes the inputs the benchmarks share and puts them in place. A benchmark asks for a size; its
 * dwell file is computed on first use, kept in the scratch folder and found again through a map.
 * LoadPictureOrDie then loads the file into the global picture and sets the global boundaryTable,
 * on which the render and paint calls work. A set-up failure ends the whole run through Die, so
 * callers need not check for one.
 */
#include "bench/bench_fixtures.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/baselines.h"
#include "image/picture.h"
#include "model/boundary_file.h"
#include "platform/stretch_pixels.h"
#include "tools/dwell_file_writer.h"
#include "tools/mandelbrot.h"
#include "tools/rank_scale.h"

namespace {

// std::exit still runs the atexit handlers, so a failed set-up also removes the scratch folder if
// one was registered.
[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "benchmark set-up failed: %s\n", why.c_str());
  std::exit(1);
}

// The error_code overload reports failure without throwing a filesystem_error, which at exit would
// end in std::terminate.
void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchFolderPath(), ignored);
}

void WriteOrDie(const std::string& path, int size, const std::vector<std::int32_t>& values) {
  std::string error;
  if (!WriteDwellFile(path.c_str(), size, size, "benchmark", values.data(), &error)) Die(error);
}

// The casts wrap modulo 256: Shade(5, 0) computes 265, 485 and 100 and gives 9, 229 and 100.
Rgb Shade(int k, int salt) {
  return {static_cast<std::uint8_t>(k * 53 + salt), static_cast<std::uint8_t>(k * 97 + 2 * salt),
          static_cast<std::uint8_t>(255 - k * 31 - salt)};
}

// Spaces the fractions evenly from 0 to 1: with 10 records, record 3 lies at 3/9. Each record's
// high color is the next one's low color, so the shades meet at the boundaries. records must not
// exceed kBoundaryCapacity; stripe stays 0 for callers to set.
BoundaryTable EvenTable(std::uint32_t pixelCount, int records) {
  BoundaryTable table{};
  table.last = static_cast<std::int16_t>(records - 1);
  for (int k = 0; k < records; ++k) {
    Boundary& b = table.records[k];
    b.fraction = k == records - 1 ? 1.0f : static_cast<float>(k) / (records - 1);
    b.threshold = RoundedThreshold(b.fraction, pixelCount);
    b.rgbLo = Shade(k, 0);
    b.rgbHi = Shade(k + 1, 0);
    b.altLo = Shade(k, 90);
    b.altHi = Shade(k + 1, 90);
  }
  // Sets the last threshold to exactly the pixel count, whatever the rounding above gave.
  table.records[table.last].threshold = static_cast<std::int32_t>(pixelCount);
  return table;
}

}  // namespace

const int* BenchSizes(int* count) {
  static const int sizes[] = {1024, 4096, 8192};
  // The largest picture is skipped only when asked: QUORVEL_BENCH_8192=0.
  const char* large = std::getenv("QUORVEL_BENCH_8192");
  *count = large != nullptr && std::string(large) == "0" ? 2 : 3;
  return sizes;
}

void SizeArgs(benchmark::internal::Benchmark* b) {
  int count = 0;
  const int* sizes = BenchSizes(&count);
  for (int i = 0; i < count; ++i) b->Arg(sizes[i]);
}

// Call it after the timing loop, with the picture still loaded. The product is taken in 64 bits:
// 100 passes over 8192 x 8192 already exceed 32.
void CountPicturePixels(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(picture.pixelCount));
  state.counters["pixels"] = picture.pixelCount;
}

// hardware_concurrency may return 0 when the count is unknown; the work still needs one thread.
unsigned AllCores() { return std::max(1u, std::thread::hardware_concurrency()); }

void PaintFit(std::vector<std::uint32_t>& screen) {
  // The height the picture would have at full screen width. 2000 x 1000 gives 800, which fits, so
  // 1600 x 800 is painted; 4096 x 4096 gives 1600, too tall, so the height rules and 1200 x 1200
  // is painted.
  const int byWidth = picture.height * kScreenWidth / picture.width;
  const int width = byWidth <= kScreenHeight ? kScreenWidth
                                             : picture.width * kScreenHeight / picture.height;
  const int height = byWidth <= kScreenHeight ? byWidth : kScreenHeight;
  const PixelRows rows{picture.pixels, picture.width, picture.height, picture.stride, true};
  const StretchArea area{0, 0, picture.width, picture.height, width, height, 0, 0, width, height};
  StretchPixels(rows, area, screen.data(), kScreenWidth, 0);
}

const std::string& ScratchFolderPath() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Die("cannot make a scratch folder");
    return pattern;
  }();
  // Registered after path is complete, so at exit RemoveScratch runs before path is destroyed. If
  // mkdtemp fails, Die exits before this line and nothing is removed.
  static const bool registered = (std::atexit(RemoveScratch), true);
  (void)registered;
  return path;
}

const std::string& MandelbrotFile(int size) {
  static std::map<int, std::string> made;
  auto found = made.find(size);
  if (found != made.end()) return found->second;
  MandelbrotView view = kDefaultView;
  view.width = view.height = static_cast<std::uint32_t>(size);
  view.viewWidth = kDefaultView.viewWidth * 4 / 3;  // the default view's height, made square
  view.iterations = 2000;
  std::vector<std::int32_t> values = ComputeEscapeCounts(view, 0);
  RankScale(values.data(), values.size());
  std::string path = ScratchFolderPath() + "/mandelbrot-" + std::to_string(size) + ".mat";
  WriteOrDie(path, size, values);
  // Map elements stay where they are as others are added, so the returned reference holds for
  // later sizes too.
  return made[size] = path;
}

const std::string& DistinctValuesFile(int size) {
  static std::map<int, std::string> made;
  auto found = made.find(size);
  if (found != made.end()) return found->second;
  std::vector<std::int32_t> values(static_cast<std::size_t>(size) * size);
  std::iota(values.begin(), values.end(), 1);
  // The fixed seed gives the same order in every run, so times can be compared.
  std::shuffle(values.begin(), values.end(), std::mt19937(1));
  std::string path = ScratchFolderPath() + "/distinct-" + std::to_string(size) + ".mat";
  WriteOrDie(path, size, values);
  return made[size] = path;
}

BoundaryTable StripedTable(std::uint32_t pixelCount) {
  BoundaryTable table = EvenTable(pixelCount, 10);
  table.records[2].stripe = 3;
  table.records[6].stripe = -40;
  return table;
}

BoundaryTable OrdinaryTable(std::uint32_t pixelCount) {
  static const char kText[] =
      "0.00     8  16  64    24  64 160\n"
      "0.40    24  64 160    40 160 200\n"
      "0.60    40 160 200   250 200  80    10  70  90    20 110 120   2400\n"
      "0.80   250 200  80   255 240 200\n"
      "0.92   255 240 200   255 255 255\n"
      "1.00     0   0   0     0   0   0\n";
  BoundaryTable table{};
  // The stream is only read, so casting const away is harmless; the - 1 leaves out the closing
  // null.
  std::FILE* stream = fmemopen(const_cast<char*>(kText), sizeof kText - 1, "r");
  if (stream == nullptr) Die("cannot read the ordinary table");
  ReadBoundsFromStream(stream, table, pixelCount);
  std::fclose(stream);
  return table;
}

BoundaryTable CostlyTable(int index, std::uint32_t pixelCount) {
  if (index == 1) return OrdinaryTable(pixelCount);
  BoundaryTable table{};
  if (index == 2) {
    SetDefaultTable(table, pixelCount);
    return table;
  }
  table = EvenTable(pixelCount, kBoundaryCapacity);
  // The last record only closes the table, so it gets no stripe; the others get 1, 2, 3 and so on,
  // never 0.
  for (int k = 0; k < table.last; ++k) table.records[k].stripe = static_cast<std::int16_t>(k + 1);
  return table;
}

// The table's thresholds are taken as they are, so it must have been built for this file's pixel
// count. The old picture is released first, so the two are not held at once.
void LoadPictureOrDie(const std::string& path, const BoundaryTable& table) {
  ReleasePicture();
  int code = LoadDwellMatrixFrom(path.c_str());
  if (code != kLoadOk) Die(path + ": " + (LoadResultText(code) ? LoadResultText(code) : "?"));
  InitBitmapHeader();
  boundaryTable = table;
}

// Loads but does not render: the pixels must be rendered or packed before a paint means anything.
void LoadStripedMandelbrot(const benchmark::State& state) {
  const auto size = static_cast<int>(state.range(0));
  LoadPictureOrDie(MandelbrotFile(size), StripedTable(static_cast<std::uint32_t>(size) * size));
}

void MeasurePackRowsAndFitPaint(benchmark::State& state) {
  const unsigned threads = AllCores();
  // Allocated and zeroed before the loop, so the first touch of its pages is not timed.
  std::vector<std::uint32_t> screen(std::size_t{kScreenWidth} * kScreenHeight);
  for (auto _ : state) {
    PackRowsInParts(threads);
    PaintFit(screen);
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  CountPicturePixels(state);
}
