#include "image/picture_histogram.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "image/worker_pool.h"
#include "model/boundary_table.h"
#include "model/thousandths.h"

namespace {

// Too few pixels do not repay a helper's part.
constexpr std::size_t kPixelsPerPart = std::size_t{1} << 18;

// Slots past the bins for the values counted apart. Beyond comes first: it
// is the bin after the last, where the last cell's comparison leads.
constexpr int kBeyondSlot = kHistogramBins;
constexpr int kBelowSlot = kHistogramBins + 1;
constexpr int kSlots = kHistogramBins + 2;

// Finding a value's bin by a search over 8000 edges would cost more than
// reading the value. Instead the values 0 .. pixelCount - 1 are cut into at
// most 2^14 cells of 2^shift values, few enough to stay in a core's cache;
// a bin is wider than a cell except on very small pictures, so a cell holds
// at most one bin edge, and one comparison with it finds the bin. Two more
// cells take the values at and above pixelCount and the negative ones.
constexpr int kCellBits = 14;

struct Cell {
  std::int32_t nextEdge;  // the first value of the bin after the cell's first bin
  std::uint16_t bin;      // the bin of the cell's first value
  std::uint16_t crowded;  // more than one edge inside: search the edges
};

struct BinEdges {
  std::uint32_t pixelCount;
  int shift;
  // Bin b holds the values from edge[b] up to, not including, edge[b + 1].
  std::int32_t edge[kHistogramBins + 1];
  std::vector<Cell> cells;
};

void TakeBinEdges(std::uint32_t pixelCount, BinEdges* edges) {
  edges->pixelCount = pixelCount;
  for (int k = 0; k < kHistogramThousandths; ++k) {
    const std::int64_t low = ThousandthThreshold(k, pixelCount);
    const std::int64_t width = std::max<std::int64_t>(0, ThousandthThreshold(k + 1, pixelCount) - low);
    for (int j = 0; j < kHistogramStepsPerThousandth; ++j)
      edges->edge[k * kHistogramStepsPerThousandth + j] =
          static_cast<std::int32_t>(low + j * width / kHistogramStepsPerThousandth);
  }
  edges->edge[kHistogramBins] = ThousandthThreshold(kHistogramThousandths, pixelCount);
  int shift = 0;
  while ((static_cast<std::uint64_t>(pixelCount) >> shift) > (std::uint64_t{1} << kCellBits)) ++shift;
  edges->shift = shift;
  const std::size_t cellCount = ((std::uint64_t{pixelCount} - 1) >> shift) + 1;
  edges->cells.resize(cellCount + 2);
  int bin = 0;
  for (std::size_t c = 0; c < cellCount; ++c) {
    const std::int64_t start = static_cast<std::int64_t>(c) << shift;
    const std::int64_t end = start + (std::int64_t{1} << shift);
    while (bin + 1 < kHistogramBins && edges->edge[bin + 1] <= start) ++bin;
    const std::int32_t next = edges->edge[bin + 1];
    const bool crowded = bin + 2 <= kHistogramBins && next < end && edges->edge[bin + 2] < end;
    edges->cells[c] = {next, static_cast<std::uint16_t>(bin), static_cast<std::uint16_t>(crowded)};
  }
  constexpr std::int32_t kNever = std::numeric_limits<std::int32_t>::max();
  edges->cells[cellCount] = {kNever, kBeyondSlot, 0};
  edges->cells[cellCount + 1] = {kNever, kBelowSlot, 0};
}

struct CellLookup {
  const Cell* cells;
  const std::int32_t* edge;
  std::uint32_t pixelCount;
  std::uint32_t beyondCell;  // the number of cells of values below pixelCount
  int shift;
};

// Without branches on the kind of value: inside and outside pixels mingle
// along the set's edge, where branches would be mispredicted half the time.
// Value 0 lands in the bin that holds it and is taken out afterwards.
[[gnu::always_inline]] inline int SlotOf(CellLookup lookup, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  // Negative values are huge unsigned, and their top bit takes them one
  // cell further, to the cell of the negative ones.
  const std::uint32_t index = u < lookup.pixelCount ? u >> lookup.shift : lookup.beyondCell + (u >> 31);
  const Cell cell = lookup.cells[index];
  if (cell.crowded) {
    const std::int32_t* past = std::upper_bound(lookup.edge, lookup.edge + kHistogramBins + 1, value);
    return static_cast<int>(past - lookup.edge) - 1;
  }
  return cell.bin + (value >= cell.nextEdge ? 1 : 0);
}

// Neighbouring pixels often share a slot (inside pixels always do), and one
// increment after another of the same counter waits on memory; four sets of
// counters, taken in turn, let them overlap.
constexpr int kCounterSets = 4;

// Counts the values of [first, end) into `sets`, kCounterSets blocks of
// kSlots counters that the caller zeroed, and sums them into the first.
void CountValues(const BinEdges& edges, const std::int32_t* dwells, std::size_t first,
                 std::size_t end, std::uint32_t* sets, std::uint32_t* zeros) {
  // Copied out, so that no counter's store can be taken to change them.
  const CellLookup lookup{edges.cells.data(), edges.edge, edges.pixelCount,
                          static_cast<std::uint32_t>(edges.cells.size() - 2), edges.shift};
  std::uint32_t* const s0 = sets;
  std::uint32_t* const s1 = s0 + kSlots;
  std::uint32_t* const s2 = s1 + kSlots;
  std::uint32_t* const s3 = s2 + kSlots;
  std::uint32_t zeroCount = 0;
  std::size_t i = first;
  for (; i + kCounterSets <= end; i += kCounterSets) {
    const std::int32_t a = dwells[i], b = dwells[i + 1], c = dwells[i + 2], d = dwells[i + 3];
    ++s0[SlotOf(lookup, a)];
    ++s1[SlotOf(lookup, b)];
    ++s2[SlotOf(lookup, c)];
    ++s3[SlotOf(lookup, d)];
    zeroCount += (a == 0) + (b == 0) + (c == 0) + (d == 0);
  }
  for (; i < end; ++i) {
    ++s0[SlotOf(lookup, dwells[i])];
    zeroCount += dwells[i] == 0;
  }
  for (int b = 0; b < kSlots; ++b) s0[b] += s1[b] + s2[b] + s3[b];
  s0[SlotOf(lookup, 0)] -= zeroCount;
  *zeros = zeroCount;
}

}  // namespace

std::int32_t ThousandthThreshold(int k, std::uint32_t pixelCount) {
  return TruncatedThreshold(FractionOfThousandths(static_cast<std::int16_t>(k)), pixelCount);
}

void TakePictureHistogram(const std::int32_t* dwells, std::uint32_t pixelCount,
                          PictureHistogram* histogram, unsigned threads) {
  std::memset(histogram, 0, sizeof *histogram);
  histogram->pixelCount = pixelCount;
  if (pixelCount == 0) return;
  std::unique_ptr<BinEdges> edges(new (std::nothrow) BinEdges);
  if (!edges) return;
  TakeBinEdges(pixelCount, edges.get());

  // The counters of every part are had here, before the run, so that no
  // helper allocates; where they cannot be had for all, fewer parts count.
  // 32-bit counters suffice: pixelCount itself is 32 bits. A part's zero
  // count follows its counters.
  unsigned parts = std::min(threads != 0 ? threads : CoreCount(), PartsFor(pixelCount, kPixelsPerPart));
  constexpr std::size_t kPartCounters = std::size_t{kCounterSets} * kSlots + 1;
  std::unique_ptr<std::uint32_t[]> counters;
  for (;;) {
    counters.reset(new (std::nothrow) std::uint32_t[parts * kPartCounters]());
    if (counters || parts == 1) break;
    parts /= 2;
  }
  if (!counters) return;
  unsigned ran = 1;

  auto count = [&](unsigned part, unsigned partsRun) {
    if (part == 0) ran = partsRun;
    const Share share = ShareOf(pixelCount, part, partsRun);
    std::uint32_t* own = counters.get() + part * kPartCounters;
    CountValues(*edges, dwells, share.begin, share.end, own, own + kPartCounters - 1);
  };
  RunInParts(parts, count);

  for (unsigned part = 0; part < ran; ++part) {
    const std::uint32_t* own = counters.get() + part * kPartCounters;
    for (int b = 0; b < kHistogramBins; ++b) histogram->bins[b] += own[b];
    histogram->inside += own[kPartCounters - 1];
    histogram->below += own[kBelowSlot];
    histogram->beyond += own[kBeyondSlot];
  }
}

std::vector<std::uint64_t> PixelsBelowThousandths(const PictureHistogram& histogram) {
  std::vector<std::uint64_t> below(kHistogramThousandths + 1);
  std::uint64_t count = histogram.below;
  for (int k = 0; k <= kHistogramThousandths; ++k) {
    below[k] = count;
    if (k == kHistogramThousandths) break;
    for (int j = 0; j < kHistogramStepsPerThousandth; ++j) count += histogram.bins[k * kHistogramStepsPerThousandth + j];
  }
  return below;
}
