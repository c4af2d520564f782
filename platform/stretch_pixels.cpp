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

// sum[i] += bytes[i] * weight over one source row: the bulk of a shrinking
// paint, so it is made for the vector units the processor has.
__attribute__((target_clones("avx2", "default"))) void AddWeightedRow(
    const std::uint8_t* bytes, std::uint32_t weight, std::uint32_t* sum, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) sum[i] += bytes[i] * weight;
}

// Grown along both axes: every device pixel is one picture pixel.
void BlockRows(const PixelRows& source, const AxisSpans& columns, const AxisSpans& rows,
               int firstRow, int endRow, std::uint32_t* out, std::size_t outStride) {
  const std::size_t width = columns.first.size();
  for (int y = firstRow; y < endRow; ++y) {
    const std::uint8_t* row = RowAt(source, rows.first[y]);
    std::uint32_t* line = out + static_cast<std::size_t>(y) * outStride;
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* pixel = row + 3 * static_cast<std::size_t>(columns.first[x]);
      line[x] = 0xFF000000u | (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) |
                pixel[0];
    }
  }
}

// Down the columns first, so that the heavy pass runs along whole rows of
// bytes: each device row's source rows summed with their weights into one
// row (8 fraction bits kept, at most 255 * 256), then that row reduced along
// x (at most 65280 * 65536 before the last shift, which fits 32 bits).
void StretchRows(const PixelRows& source, const AxisSpans& columns, const AxisSpans& rows,
                 int firstRow, int endRow, std::uint32_t* out, std::size_t outStride) {
  const std::size_t width = columns.first.size();
  if (columns.weights.size() == width && rows.weights.size() == rows.first.size()) {
    BlockRows(source, columns, rows, firstRow, endRow, out, outStride);
    return;
  }
  const int firstColumn = columns.first.front();
  const int endColumn = columns.first.back() + columns.count.back();
  const std::size_t span = 3 * static_cast<std::size_t>(endColumn - firstColumn);
  std::vector<std::uint32_t> sum(span);
  std::vector<std::uint16_t> column(span);
  // A grown picture shows one source row on several device rows: summed once.
  int summedRow = -1;
  for (int y = firstRow; y < endRow; ++y) {
    const bool single = rows.count[y] == 1;
    if (!single || rows.first[y] != summedRow) {
      std::fill(sum.begin(), sum.end(), 0u);
      const std::uint32_t* weight = rows.weights.data() + rows.offset[y];
      for (int k = 0; k < rows.count[y]; ++k) {
        const std::uint8_t* bytes = RowAt(source, rows.first[y] + k) + 3 * std::size_t(firstColumn);
        AddWeightedRow(bytes, weight[k], sum.data(), span);
      }
      for (std::size_t i = 0; i < span; ++i) column[i] = static_cast<std::uint16_t>((sum[i] + 128) >> 8);
      summedRow = single ? rows.first[y] : -1;
    }
    std::uint32_t* line = out + static_cast<std::size_t>(y) * outStride;
    constexpr std::uint32_t kHalf = 1u << 23;
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint16_t* pixel = column.data() + 3 * std::size_t(columns.first[x] - firstColumn);
      const std::uint32_t* weight = columns.weights.data() + columns.offset[x];
      std::uint32_t blue = 0, green = 0, red = 0;
      for (int k = 0; k < columns.count[x]; ++k, pixel += 3) {
        blue += pixel[0] * weight[k];
        green += pixel[1] * weight[k];
        red += pixel[2] * weight[k];
      }
      line[x] = 0xFF000000u | (((red + kHalf) >> 24) << 16) | (((green + kHalf) >> 24) << 8) |
                ((blue + kHalf) >> 24);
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
