// What the benchmarks run on: rank-scaled Mandelbrot matrices written as
// dwell files in a scratch folder, and the boundary tables they are colored with.
#pragma once

#include <cstdint>
#include <string>

#include "model/boundary_table.h"

// Square sizes to run: 1024, 4096 and 8192 (QUORVEL_BENCH_8192=0 leaves out 8192).
const int* BenchSizes(int* count);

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
