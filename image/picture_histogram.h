// Where the picture's pixels lie along the scale of fractions: a count of the
// dwell values in each eighth of each thousandth of pixelCount, taken once per
// loaded picture on all cores. The gradient view draws it and "Spread by
// picture" places boundaries by it.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kHistogramThousandths = 1000;
constexpr int kHistogramStepsPerThousandth = 8;
constexpr int kHistogramBins = kHistogramThousandths * kHistogramStepsPerThousandth;

struct PictureHistogram {
  std::uint32_t pixelCount;
  std::uint64_t inside;  // value 0, colored apart by the closing record
  std::uint64_t below;   // negative values, colored by the first band
  std::uint64_t beyond;  // pixelCount and above, colored by the closing record
  // Bin 8k + j: the j-th of eight near-equal parts of thousandth k, which holds the
  // values from ThousandthThreshold(k) up to, not including, that of k + 1.
  // Its edges are those of a boundary stored at k thousandths, so the bins
  // of a thousandth add up to exactly what such a band colors.
  std::uint64_t bins[kHistogramBins];
};

// The threshold of a boundary stored at k thousandths (0 <= k <= 1000).
std::int32_t ThousandthThreshold(int k, std::uint32_t pixelCount);

// One thread per core (threads 0) or at most `threads`.
void TakePictureHistogram(const std::int32_t* dwells, std::uint32_t pixelCount,
                          PictureHistogram* histogram, unsigned threads = 0);

// For each k from 0 to 1000 the pixels of values 1 to ThousandthThreshold(k)
// - 1 and the negative ones: what the bands below a boundary stored at k
// thousandths color.
std::vector<std::uint64_t> PixelsBelowThousandths(const PictureHistogram& histogram);
