// The fastest plain ways to move the bytes that each measured path moves,
// for the benchmarks to compare with in the same run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads every dwell value of the picture and writes its low three bytes as
// its pixels: the memory traffic of a render pass, 4 bytes read and 3
// written a pixel, vectorized where the processor has AVX2, in threads
// parts on the render pass's helpers, its blocks of rows handed out as the
// render pass hands them out, so that each part packs the rows it packed
// the time before. With pastCache the rows are written past the cache in
// aligned words, which is faster where many cores fill the memory's
// bandwidth; as in the render pass, each part then fences once, at its end.
void PackRowsInParts(unsigned threads, bool pastCache = false);

// The whole file into buffer in one read; false on a short read.
bool ReadWholeFile(const std::string& path, void* buffer, std::size_t bytes);

// bytes from data to a new file at path, then fsync of the file and of its
// folder, the durability the .BMP writer promises.
bool WriteSynced(const std::string& path, const void* data, std::size_t bytes);

std::size_t FileSize(const std::string& path);
