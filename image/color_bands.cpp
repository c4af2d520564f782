#include "image/color_bands.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "image/color_arithmetic.h"

namespace {

// The band by the first-match rule, from the sorted reach slots.
int CountReached(const ColorBands& bands, std::int64_t value) {
  int band = 0;
  while (band < bands.last && bands.reach[band] <= value) ++band;
  return band;
}

void TakeBuckets(ColorBands* bands) {
  if (bands->last == 0) return;
  const std::int64_t low = bands->reach[0];
  const std::int64_t span = static_cast<std::int64_t>(bands->reach[bands->last - 1]) - low;
  int shift = 0;
  while ((span >> shift) >= kBandBuckets) ++shift;
  bands->bucketBase = low;
  bands->bucketShift = shift;
  for (int b = 0; b < kBandBuckets; ++b) {
    const std::int64_t bucketLow = low + (static_cast<std::int64_t>(b) << shift);
    bands->bucketBand[b] = static_cast<std::uint8_t>(CountReached(*bands, std::min(bucketLow, span + low)));
  }
}

int BandOf(const ColorBands& bands, std::int32_t value) {
  if (bands.last == 0 || value < bands.reach[0]) return 0;
  if (value >= bands.reach[bands.last - 1]) return bands.last;
  // Inside the span: start at the bucket's band and pass the few thresholds
  // that lie within the bucket; reach[last-1] > value ends the walk.
  const auto bucket = static_cast<std::size_t>((value - bands.bucketBase) >> bands.bucketShift);
  int band = bands.bucketBand[bucket];
  while (bands.reach[band] <= value) ++band;
  return band;
}

// Double precision settles a channel whenever its x lies clear of every
// integer: for |x| below 2^24 its error stays under 1e-8, the extended
// result's far under that, so both truncate to the same integer. Only the
// rare x near an integer needs the extended arithmetic, which is also much
// slower on x87. Returns -1 for those.
int QuickChannel(double t, int from, int to) {
  // t * 0 + from is from in any precision: a channel that stays equal
  // across its band is settled without looking at x.
  if (from == to) return from;
  const double x = t * (to - from) + from;
  if (!(std::fabs(x) < 16777216.0)) return -1;
  const auto whole = static_cast<std::int64_t>(x);
  const double fraction = std::fabs(x - static_cast<double>(whole));
  if (!(fraction > 1e-6 && fraction < 1 - 1e-6)) return -1;
  return static_cast<int>(whole & 0xFF);
}

// Where a channel's x lies near an integer. Some cases are exact without the
// extended arithmetic: t is 0 at the band's start, and t * 0 + from is from
// in any precision, so a channel whose start and end are equal (common in
// real tables) is its start. Kept out of line so the quick way stays small.
[[gnu::noinline, gnu::cold]] std::uint32_t SettledColor(std::int32_t value, std::int32_t start,
                                                        std::int32_t denominator, Rgb from, Rgb to) {
  if (value == start) return PackPixel(from.red, from.green, from.blue);
  const Extended t = BandParameter(value, start, denominator);
  auto channel = [t](std::uint8_t a, std::uint8_t b) { return a == b ? a : BlendChannel(t, a, b); };
  return PackPixel(channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue));
}

// The stripe quotient through a pipelined double division instead of an
// integer one. It truncates exactly: a quotient that is not whole lies at
// least 1/32768 from every integer, far more than the rounding of a quotient
// below 2^32 can move it. INT32_MIN by -1 gives 2147483648: even.
bool InAlternateStripeQuick(std::int32_t value, double stripe) {
  return (static_cast<std::int64_t>(value / stripe) & 1) == 0;
}

std::uint32_t Pack(Rgb c) { return PackPixel(c.red, c.green, c.blue); }

}  // namespace

void TakeColorBands(const BoundaryTable& table, std::uint32_t pixelCount, ColorBands* bands) {
  const int last = table.last;
  bands->last = last;
  const Boundary& closing = table.records[last];
  bands->zeroColor = static_cast<std::uint32_t>(closing.threshold) == pixelCount ? closing.rgbLo : kBlack;
  std::int32_t reach = INT32_MIN;
  for (int k = 0; k < last; ++k) {
    reach = std::max(reach, table.records[k + 1].threshold);
    bands->reach[k] = reach;
  }
  TakeBuckets(bands);
  for (int i = 0; i <= last; ++i) {
    const Boundary& record = table.records[i];
    ColorBand& band = bands->bands[i];
    band.start = record.threshold;
    band.denominator = i < last ? BandDenominator(record.threshold, table.records[i + 1].threshold) : 0;
    band.reciprocal = band.denominator != 0 ? 1.0 / band.denominator : 0.0;
    band.stripe = record.stripe;
    band.rgbLo = record.rgbLo;
    band.rgbHi = record.rgbHi;
    band.altLo = record.altLo;
    band.altHi = record.altHi;
  }
}

std::uint32_t PackedColorFromBands(const ColorBands& bands, std::int32_t value) {
  if (value == 0) return Pack(bands.zeroColor);
  const ColorBand& band = bands.bands[BandOf(bands, value)];
  const bool alternate = band.stripe != 0 && InAlternateStripeQuick(value, band.stripe);
  const Rgb from = alternate ? band.altLo : band.rgbLo;
  const Rgb to = alternate ? band.altHi : band.rgbHi;
  if (band.denominator == 0) return Pack(from);  // t = 0
  // Through the reciprocal t is off by two roundings, which the margin of
  // QuickChannel leaves room for many times over.
  const double t = static_cast<double>(static_cast<std::int64_t>(value) - band.start) * band.reciprocal;
  const int red = QuickChannel(t, from.red, to.red);
  const int green = QuickChannel(t, from.green, to.green);
  const int blue = QuickChannel(t, from.blue, to.blue);
  if ((red | green | blue) >= 0) return PackPixel(red, green, blue);
  return SettledColor(value, band.start, band.denominator, from, to);
}

Rgb ColorFromBands(const ColorBands& bands, std::int32_t value) {
  const std::uint32_t packed = PackedColorFromBands(bands, value);
  return {static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
          static_cast<std::uint8_t>(packed)};
}
