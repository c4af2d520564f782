#include "platform/stretch_pixels.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// Weights are fixed point with 16 fraction bits and add up to exactly 1.
constexpr std::uint32_t kOne = 1u << 16;

// For each destination pixel along one axis: the first source pixel it draws
// on, how many, and their weights (flattened).
struct AxisSpans {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<std::size_t> offset;
  std::vector<std::uint32_t> weights;
};

// Destination pixels visibleFirst .. visibleFirst + visibleCount - 1 of an
// axis where sourceCount pixels from sourceStart are shown over destCount.
AxisSpans SpansOf(int sourceStart, int sourceCount, int destCount, int visibleFirst,
                  int visibleCount) {
  AxisSpans spans;
  spans.first.resize(visibleCount);
  spans.count.resize(visibleCount);
  spans.offset.resize(visibleCount);
  const std::int64_t src = sourceCount;
  const std::int64_t dst = destCount;
  for (int i = 0; i < visibleCount; ++i) {
    const std::int64_t d = visibleFirst + i;
    spans.offset[i] = spans.weights.size();
    if (dst >= src) {
      // Growing: the picture pixel under the device pixel's center.
      spans.first[i] = sourceStart + static_cast<int>(((2 * d + 1) * src) / (2 * dst));
      spans.count[i] = 1;
      spans.weights.push_back(kOne);
      continue;
    }
    // Shrinking: in units of 1/dst of a source pixel, device pixel d covers
    // [d * src, (d + 1) * src) and source pixel c covers [c * dst, (c + 1) * dst).
    const std::int64_t begin = d * src;
    const std::int64_t end = begin + src;
    const std::int64_t firstPixel = begin / dst;
    const std::int64_t lastPixel = (end - 1) / dst;
    spans.first[i] = sourceStart + static_cast<int>(firstPixel);
    spans.count[i] = static_cast<int>(lastPixel - firstPixel + 1);
    // Cumulative rounding keeps the sum exactly kOne.
    std::int64_t covered = 0;
    std::uint32_t given = 0;
    for (std::int64_t c = firstPixel; c <= lastPixel; ++c) {
      covered += std::min(end, (c + 1) * dst) - std::max(begin, c * dst);
      const auto upTo = static_cast<std::uint32_t>((covered * kOne + src / 2) / src);
      spans.weights.push_back(upTo - given);
      given = upTo;
    }
  }
  return spans;
}

const std::uint8_t* RowAt(const PixelRows& source, int rowFromTop) {
  const int memoryRow = source.bottomUp ? source.height - 1 - rowFromTop : rowFromTop;
  return source.bits + static_cast<std::size_t>(memoryRow) * source.stride;
}

// One source row reduced along x: three channels per visible column, each
// the weighted sum with 8 fraction bits (at most 255 * 256).
void ReduceRow(const std::uint8_t* row, const AxisSpans& columns, std::uint16_t* reduced) {
  const std::size_t count = columns.first.size();
  for (std::size_t x = 0; x < count; ++x) {
    const std::uint8_t* pixel = row + static_cast<std::size_t>(columns.first[x]) * 3;
    const std::uint32_t* weight = columns.weights.data() + columns.offset[x];
    std::uint32_t blue = 0, green = 0, red = 0;
    for (int k = 0; k < columns.count[x]; ++k, pixel += 3) {
      blue += weight[k] * pixel[0];
      green += weight[k] * pixel[1];
      red += weight[k] * pixel[2];
    }
    reduced[3 * x] = static_cast<std::uint16_t>((blue + 128) >> 8);
    reduced[3 * x + 1] = static_cast<std::uint16_t>((green + 128) >> 8);
    reduced[3 * x + 2] = static_cast<std::uint16_t>((red + 128) >> 8);
  }
}

void StretchRows(const PixelRows& source, const AxisSpans& columns, const AxisSpans& rows,
                 int firstRow, int endRow, std::uint32_t* out, std::size_t outStride) {
  const std::size_t width = columns.first.size();
  std::vector<std::uint16_t> reduced(3 * width);
  std::vector<std::uint32_t> sum(3 * width);
  // A source row that two device rows share is reduced once.
  int reducedRow = -1;
  for (int y = firstRow; y < endRow; ++y) {
    std::fill(sum.begin(), sum.end(), 0u);
    const std::uint32_t* weight = rows.weights.data() + rows.offset[y];
    for (int k = 0; k < rows.count[y]; ++k) {
      const int sourceRow = rows.first[y] + k;
      if (sourceRow != reducedRow) {
        ReduceRow(RowAt(source, sourceRow), columns, reduced.data());
        reducedRow = sourceRow;
      }
      // At most 65280 * 65536, which fits 32 bits.
      for (std::size_t i = 0; i < 3 * width; ++i) sum[i] += reduced[i] * weight[k];
    }
    std::uint32_t* line = out + static_cast<std::size_t>(y) * outStride;
    constexpr std::uint32_t kHalf = 1u << 23;
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint32_t blue = (sum[3 * x] + kHalf) >> 24;
      const std::uint32_t green = (sum[3 * x + 1] + kHalf) >> 24;
      const std::uint32_t red = (sum[3 * x + 2] + kHalf) >> 24;
      line[x] = 0xFF000000u | (red << 16) | (green << 8) | blue;
    }
  }
}

}  // namespace

void StretchPixels(const PixelRows& source, const StretchArea& area, std::uint32_t* out,
                   std::size_t outStride, unsigned threads) {
  if (area.visibleWidth <= 0 || area.visibleHeight <= 0 || area.sourceWidth <= 0 ||
      area.sourceHeight <= 0 || area.destWidth <= 0 || area.destHeight <= 0) {
    return;
  }
  const AxisSpans columns = SpansOf(area.sourceLeft, area.sourceWidth, area.destWidth,
                                    area.visibleLeft, area.visibleWidth);
  const AxisSpans rows = SpansOf(area.sourceTop, area.sourceHeight, area.destHeight,
                                 area.visibleTop, area.visibleHeight);
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // Enough rows per thread to be worth starting one.
  constexpr int kRowsPerThread = 32;
  threads = std::min<unsigned>(threads, std::max(1, area.visibleHeight / kRowsPerThread));
  if (threads <= 1) {
    StretchRows(source, columns, rows, 0, area.visibleHeight, out, outStride);
    return;
  }
  std::vector<std::thread> workers;
  const int share = (area.visibleHeight + static_cast<int>(threads) - 1) / static_cast<int>(threads);
  for (unsigned t = 0; t < threads; ++t) {
    const int first = static_cast<int>(t) * share;
    const int end = std::min(area.visibleHeight, first + share);
    if (first >= end) break;
    workers.emplace_back(StretchRows, std::cref(source), std::cref(columns), std::cref(rows),
                         first, end, out, outStride);
  }
  for (std::thread& worker : workers) worker.join();
}
