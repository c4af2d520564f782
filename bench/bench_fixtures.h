// What the benchmarks run on: rank-scaled Mandelbrot matrices written as
// dwell files in a scratch folder, and the boundary tables they are colored with.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/boundary_table.h"

// Square sizes to run: 1024, 4096 and 8192 (QUORVEL_BENCH_8192=0 leaves out 8192).
const int* BenchSizes(int* count);
// One run per size of BenchSizes, the size as range(0).
void SizeArgs(benchmark::internal::Benchmark* b);
// Counts the picture's pixels as the items each iteration did.
void CountPicturePixels(benchmark::State& state);
// The threads the plain baselines split their work into.
unsigned AllCores();

// The screen the picture's fitted repaint goes to.
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;
// Paints the whole picture into a kScreenWidth x kScreenHeight screen at the
// largest size that fits, kept to its shape, as the window's WM_PAINT asks
// for Fit.
void PaintFit(std::vector<std::uint32_t>& screen);

// A dwell file of size x size for the default view, made once per run.
const std::string& MandelbrotFile(int size);
// A dwell file whose values are 1..size*size, all distinct, in a scrambled order.
const std::string& DistinctValuesFile(int size);
// The scratch folder itself, removed when the run ends.
const std::string& ScratchFolderPath();

// Ten records, two of whose bands are striped.
BoundaryTable StripedTable(std::uint32_t pixelCount);
// The demo folder's table: five bands, one striped, channels that stay
// equal across a band, as tables that users make have.
BoundaryTable OrdinaryTable(std::uint32_t pixelCount);
// The tables under which a picture of all-distinct values costs most:
// 0 every one of the 50 records in use and every band striped, 1 the
// ordinary table, 2 the default table.
constexpr int kCostlyTables = 3;
BoundaryTable CostlyTable(int index, std::uint32_t pixelCount);

// Loads path into the picture with table in place; aborts the run on failure.
void LoadPictureOrDie(const std::string& path, const BoundaryTable& table);
// The default view's picture of range(0) x range(0) with the striped table.
void LoadStripedMandelbrot(const benchmark::State& state);

// The plain baseline of a repaint with live preview, on the loaded picture:
// the render pass's memory traffic on every core, then the same fitted paint.
void MeasurePackRowsAndFitPaint(benchmark::State& state);
