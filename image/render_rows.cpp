// The row kernels of the render pass: a row of dwell values colored into its
// pixel row, each value's color worked out afresh or looked up in the
// part's color cache, with AVX2 where the processor has it.
#include "image/render_rows.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "image/color_bands.h"
#include "image/color_cache.h"

namespace {

// Pixels are stored four bytes at a time, the fourth being the next pixel's
// first byte, written right after; a row's last pixel stops short of the pad.
void StorePixel(std::uint8_t* out, std::uint32_t pixel) { std::memcpy(out, &pixel, 4); }
void StoreLastPixel(std::uint8_t* out, std::uint32_t pixel) { std::memcpy(out, &pixel, 3); }

// Pixels looked up eight at a time.
constexpr std::size_t kGroup = 8;

}  // namespace

void RenderRowDirect(const ColorBands& bands, const std::int32_t* dwell, std::uint8_t* out, std::size_t width) {
  for (std::size_t x = 0; x + 1 < width; ++x) StorePixel(out + 3 * x, PackedColorFromBands(bands, dwell[x]));
  StoreLastPixel(out + 3 * (width - 1), PackedColorFromBands(bands, dwell[width - 1]));
}

// Eight pixels are looked up and stored without a branch; only a group with
// a value whose slot holds another takes the slow way and is stored again.
// Where values repeat, as in any real picture, nearly every group goes the
// quick way.
void RenderRowCached(const ColorBands& bands, ColorCache* cache, const std::int32_t* dwell, std::uint8_t* out,
                     std::size_t width, std::size_t& computed) {
  std::size_t x = 0;
  for (; x + kGroup < width; x += kGroup) {
    std::uint32_t missed = 0;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kGroup; ++i) {
      const std::int32_t value = dwell[x + i];
      const CacheBucket& bucket = cache->buckets[BucketOf(value)];
      missed |= static_cast<std::uint32_t>(bucket.value[0] ^ value);
      StorePixel(out + 3 * (x + i), bucket.pixel[0]);
    }
    if (missed != 0) {
      for (std::size_t i = 0; i < kGroup; ++i) StorePixel(out + 3 * (x + i), CachedPixel(bands, cache, dwell[x + i], computed));
    }
  }
  for (; x + 1 < width; ++x) StorePixel(out + 3 * x, CachedPixel(bands, cache, dwell[x], computed));
  StoreLastPixel(out + 3 * x, CachedPixel(bands, cache, dwell[x], computed));
}

#if defined(__x86_64__)
namespace {

// Eight pixels' three bytes each, twelve in each 128-bit half: words 0-2
// and 4-6.
__attribute__((target("avx2"))) __m256i TwelveBytesEachHalf(__m256i pixels) {
  const __m256i toTwelveBytes = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                                 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  return _mm256_shuffle_epi8(pixels, toTwelveBytes);
}

// Eight pixels to 24 bytes: the halves' twelve joined.
__attribute__((target("avx2"))) __m256i PackedPixels(__m256i pixels) {
  const __m256i joinHalves = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  return _mm256_permutevar8x32_epi32(TwelveBytesEachHalf(pixels), joinHalves);
}

// One pixel, in the low word of each half, as 32 bytes of it repeated: a
// packed store of a group whose pixels are all that one.
__attribute__((target("avx2"))) __m256i RepeatedPixel(__m256i pixel) {
  const __m256i repeat = _mm256_setr_epi8(0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0,  //
                                          1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1);
  return _mm256_shuffle_epi8(pixel, repeat);
}

__attribute__((target("avx2"))) __m256i TwoBuckets(const ColorCache* cache, std::uint32_t low, std::uint32_t high) {
  const char* base = reinterpret_cast<const char*>(cache->buckets);
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + low))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + high)), 1);
}

// The pixels of the four lanes whose buckets two registers hold, lanes k
// and k+1 in the low halves and k+4 and k+5 in the high ones: each value
// compared with both of its places, the pixel of a place that answered
// kept, 0 in the other.
__attribute__((target("avx2"))) __m256i FoundPixels(__m256i bucketsK, __m256i bucketsNext, __m256i laneValues) {
  const __m256i places = _mm256_unpacklo_epi64(bucketsK, bucketsNext);
  const __m256i pixels = _mm256_unpackhi_epi64(bucketsK, bucketsNext);
  return _mm256_and_si256(pixels, _mm256_cmpeq_epi32(places, laneValues));
}

__attribute__((target("avx2"))) __m256 AsFloats(__m256i v) { return _mm256_castsi256_ps(v); }

// The byte offsets of eight values' buckets in the cache.
__attribute__((target("avx2"))) __m256i BucketOffsets(__m256i values) {
  const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(kBucketMultiplier));
  return _mm256_slli_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(values, multiplier), 32 - kBucketBits), 4);
}

// Eight pixels found in the cache, in lane order, from their values and
// their buckets' offsets. Loads are cheaper than gathers here, and each
// move of a register to a general one costs, so the offsets come out two at
// a time. Only a value in neither place of its bucket goes the slow way.
__attribute__((target("avx2"), always_inline)) inline __m256i LookedUpPixels(const ColorBands& bands, ColorCache* cache,
                                                                             const std::int32_t* dwell, __m256i values,
                                                                             __m256i offsets, std::size_t& computed) {
  const __m128i offsetsLow = _mm256_castsi256_si128(offsets);
  const __m128i offsetsHigh = _mm256_extracti128_si256(offsets, 1);
  const auto offsets01 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(offsetsLow));
  const auto offsets23 = static_cast<std::uint64_t>(_mm_extract_epi64(offsetsLow, 1));
  const auto offsets45 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(offsetsHigh));
  const auto offsets67 = static_cast<std::uint64_t>(_mm_extract_epi64(offsetsHigh, 1));
  auto low = [](std::uint64_t two) { return static_cast<std::uint32_t>(two); };
  auto high = [](std::uint64_t two) { return static_cast<std::uint32_t>(two >> 32); };
  const __m256i lanes04 = TwoBuckets(cache, low(offsets01), low(offsets45));
  const __m256i lanes15 = TwoBuckets(cache, high(offsets01), high(offsets45));
  const __m256i lanes26 = TwoBuckets(cache, low(offsets23), low(offsets67));
  const __m256i lanes37 = TwoBuckets(cache, high(offsets23), high(offsets67));
  const __m256i found0145 = FoundPixels(lanes04, lanes15, _mm256_unpacklo_epi32(values, values));
  const __m256i found2367 = FoundPixels(lanes26, lanes37, _mm256_unpackhi_epi32(values, values));
  // Even words from the first places, odd ones from the second; at most one
  // of the two answered. A found pixel has its top bit set.
  __m256i pixels =
      _mm256_or_si256(_mm256_castps_si256(_mm256_shuffle_ps(AsFloats(found0145), AsFloats(found2367), 0x88)),
                      _mm256_castps_si256(_mm256_shuffle_ps(AsFloats(found0145), AsFloats(found2367), 0xDD)));
  const unsigned missed = ~static_cast<unsigned>(_mm256_movemask_ps(AsFloats(pixels))) & 0xFF;
  if (missed != 0) {
    alignas(32) std::uint32_t lanes[kGroup];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), pixels);
    for (unsigned m = missed; m != 0; m &= m - 1) {
      const unsigned i = static_cast<unsigned>(__builtin_ctz(m));
      lanes[i] = CachedPixel(bands, cache, dwell[i], computed);
    }
    pixels = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
  }
  return pixels;
}

// The values a few steps on are asked for ahead: between the looked-up
// groups and the branch on runs the hardware's own prefetch falls behind.
// A hint never faults, so the address may lie past the block.
constexpr std::size_t kPrefetchAhead = 128;
void PrefetchDwells(const std::int32_t* dwell, std::size_t at) {
  _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(dwell) + at * sizeof *dwell),
               _MM_HINT_T0);
}

}  // namespace

// The quick way with AVX2, sixteen pixels at a time. About half of a real
// picture lies in runs of one value that cover whole groups: such a group
// takes no look-up at all, only a packed store of its pixel repeated. The
// others look their values up in both places of their buckets at once,
// without trading places, so that two values of one bucket never push each
// other out. Deciding for sixteen pixels at once mispredicts the choice
// half as often as for eight, which outweighs the groups of eight that are
// looked up needlessly. The offsets are worked out one step ahead, so that
// the loads need not wait for them. A packed store reaches 8 bytes past its
// group, which the next group's stores overwrite, so the last pixels of a
// row go the plain way.
__attribute__((target("avx2"))) void RenderRowCachedWide(const ColorBands& bands, ColorCache* cache,
                                                         const std::int32_t* dwell, std::uint8_t* out,
                                                         std::size_t width, std::size_t& computed) {
  constexpr std::size_t kStep = 2 * kGroup;
  const __m256i lastLane = _mm256_set1_epi32(kGroup - 1);
  __m256i lastValue = _mm256_set1_epi32(dwell[0]);
  __m256i lastPacked = RepeatedPixel(_mm256_set1_epi32(static_cast<int>(CachedPixel(bands, cache, dwell[0], computed))));
  const bool anyStep = kStep + 3 <= width;
  __m256i values0 = anyStep ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dwell)) : _mm256_setzero_si256();
  __m256i values1 = anyStep ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dwell + kGroup)) : values0;
  __m256i offsets0 = BucketOffsets(values0);
  __m256i offsets1 = BucketOffsets(values1);
  std::size_t x = 0;
  for (; x + kStep + 3 <= width; x += kStep) {
    const __m256i current0 = values0;
    const __m256i current1 = values1;
    const __m256i currentOffsets0 = offsets0;
    const __m256i currentOffsets1 = offsets1;
    const std::size_t next = x + 2 * kStep + 3 <= width ? x + kStep : x;
    PrefetchDwells(dwell, x + kPrefetchAhead);
    values0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dwell + next));
    values1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dwell + next + kGroup));
    offsets0 = BucketOffsets(values0);
    offsets1 = BucketOffsets(values1);
    const __m256i same = _mm256_and_si256(_mm256_cmpeq_epi32(current0, lastValue), _mm256_cmpeq_epi32(current1, lastValue));
    if (_mm256_movemask_epi8(same) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * x), lastPacked);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * (x + kGroup)), lastPacked);
      continue;
    }
    const __m256i pixels0 = LookedUpPixels(bands, cache, dwell + x, current0, currentOffsets0, computed);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * x), PackedPixels(pixels0));
    const __m256i pixels1 = LookedUpPixels(bands, cache, dwell + x + kGroup, current1, currentOffsets1, computed);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * (x + kGroup)), PackedPixels(pixels1));
    lastValue = _mm256_set1_epi32(dwell[x + kStep - 1]);
    lastPacked = RepeatedPixel(_mm256_permutevar8x32_epi32(pixels1, lastLane));
  }
  if (x + kGroup + 3 <= width) {
    const __m256i current = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dwell + x));
    const __m256i pixels = LookedUpPixels(bands, cache, dwell + x, current, BucketOffsets(current), computed);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * x), PackedPixels(pixels));
    x += kGroup;
  }
  for (; x + 1 < width; ++x) StorePixel(out + 3 * x, CachedPixel(bands, cache, dwell[x], computed));
  StoreLastPixel(out + 3 * x, CachedPixel(bands, cache, dwell[x], computed));
}

namespace {

// Thirty-two pixels of four registers of eight, as three aligned 32-byte
// words: each register's pixels packed to six words, the words dealt out.
__attribute__((target("avx2"))) void StreamThirtyTwo(std::uint8_t* out, __m256i p0, __m256i p1, __m256i p2,
                                                   __m256i p3) {
  const __m256i s0 = TwelveBytesEachHalf(p0);
  const __m256i s1 = TwelveBytesEachHalf(p1);
  const __m256i s2 = TwelveBytesEachHalf(p2);
  const __m256i s3 = TwelveBytesEachHalf(p3);
  const __m256i w0 = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(s0, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 6, 6)),
                                        _mm256_permutevar8x32_epi32(s1, _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 0, 1)), 0xC0);
  const __m256i w1 = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(s1, _mm256_setr_epi32(2, 4, 5, 6, 6, 6, 6, 6)),
                                        _mm256_permutevar8x32_epi32(s2, _mm256_setr_epi32(0, 0, 0, 0, 0, 1, 2, 4)), 0xF0);
  const __m256i w2 = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(s2, _mm256_setr_epi32(5, 6, 6, 6, 6, 6, 6, 6)),
                                        _mm256_permutevar8x32_epi32(s3, _mm256_setr_epi32(0, 0, 0, 1, 2, 4, 5, 6)), 0xFC);
  _mm256_stream_si256(reinterpret_cast<__m256i*>(out), w0);
  _mm256_stream_si256(reinterpret_cast<__m256i*>(out + 32), w1);
  _mm256_stream_si256(reinterpret_cast<__m256i*>(out + 64), w2);
}

// Sixteen values and their buckets' offsets, worked out a step before
// they are looked up, so that the loads need not wait for them.
struct Sixteen {
  __m256i low, high, lowOffsets, highOffsets;
};

__attribute__((target("avx2"), always_inline)) inline Sixteen SixteenAt(const std::int32_t* dwell) {
  Sixteen s;
  s.low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dwell));
  s.high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dwell + kGroup));
  s.lowOffsets = BucketOffsets(s.low);
  s.highOffsets = BucketOffsets(s.high);
  return s;
}

struct LastSeen {
  __m256i value;
  __m256i pixel;
};

// Sixteen pixels: the last pixel repeated where all sixteen values repeat
// the last value, else looked up, the last value and pixel then taken from
// them.
__attribute__((target("avx2"), always_inline)) inline void SixteenPixels(const ColorBands& bands, ColorCache* cache,
                                                                          const std::int32_t* dwell, const Sixteen& s,
                                                                          LastSeen& last, __m256i& low, __m256i& high,
                                                                          std::size_t& computed) {
  const __m256i lastLane = _mm256_set1_epi32(kGroup - 1);
  const __m256i same = _mm256_and_si256(_mm256_cmpeq_epi32(s.low, last.value), _mm256_cmpeq_epi32(s.high, last.value));
  if (_mm256_movemask_epi8(same) == -1) {
    low = last.pixel;
    high = last.pixel;
    return;
  }
  low = LookedUpPixels(bands, cache, dwell, s.low, s.lowOffsets, computed);
  high = LookedUpPixels(bands, cache, dwell + kGroup, s.high, s.highOffsets, computed);
  last.value = _mm256_permutevar8x32_epi32(s.high, lastLane);
  last.pixel = _mm256_permutevar8x32_epi32(high, lastLane);
}

// With every core reading, the memory answers later.
constexpr std::size_t kStreamingPrefetchAhead = 256;

// Eight pixels looked up and stored in exactly their 24 bytes.
__attribute__((target("avx2"), always_inline)) inline void EightPixels(const ColorBands& bands, ColorCache* cache,
                                                                        const std::int32_t* dwell, std::uint8_t* out,
                                                                        std::size_t& computed) {
  const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dwell));
  const __m256i packed = PackedPixels(LookedUpPixels(bands, cache, dwell, values, BucketOffsets(values), computed));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(packed, 1));
}

}  // namespace

// The quick way where many parts write at once and the rows outgrow the
// last-level cache: the rows are written past the cache, in whole aligned
// 32-byte words, which spares the memory the reads of their lines that
// ordinary stores make and which, with every core writing, are what the
// pass waits for. Sixteen pixels a decision, as in the quick way above,
// thirty-two a store. The pixels before the first aligned word and after
// the last go through the cache eight at a time, the last eight of the
// row overlapping those before; a row too short for one aligned step goes
// the quick way above.
__attribute__((target("avx2"))) void RenderRowCachedStreaming(const ColorBands& bands, ColorCache* cache,
                                                              const std::int32_t* dwell, std::uint8_t* out,
                                                              std::size_t width, std::size_t& computed) {
  constexpr std::size_t kStep = 4 * kGroup;
  // 3 is invertible modulo 32: 11 * 3 = 33.
  const std::size_t head = (11 * (32 - (reinterpret_cast<std::uintptr_t>(out) & 31))) & 31;
  if (head + kStep > width) {
    RenderRowCachedWide(bands, cache, dwell, out, width, computed);
    return;
  }
  // Pixels up to seven past the head are written here too, and again below.
  for (std::size_t at = 0; at < head; at += kGroup) EightPixels(bands, cache, dwell + at, out + 3 * at, computed);
  std::size_t x = head;
  LastSeen last{_mm256_set1_epi32(dwell[x]),
                _mm256_set1_epi32(static_cast<int>(CachedPixel(bands, cache, dwell[x], computed)))};
  Sixteen current = SixteenAt(dwell + x);
  for (; x + kStep <= width; x += kStep) {
    PrefetchDwells(dwell, x + kStreamingPrefetchAhead);
    PrefetchDwells(dwell, x + kStreamingPrefetchAhead + 2 * kGroup);
    __m256i p0, p1, p2, p3;
    Sixteen next = SixteenAt(dwell + x + 2 * kGroup);
    SixteenPixels(bands, cache, dwell + x, current, last, p0, p1, computed);
    current = next;
    next = SixteenAt(dwell + (x + 2 * kStep <= width ? x + kStep : x));
    SixteenPixels(bands, cache, dwell + x + 2 * kGroup, current, last, p2, p3, computed);
    current = next;
    StreamThirtyTwo(out + 3 * x, p0, p1, p2, p3);
  }
  for (; x + kGroup <= width; x += kGroup) EightPixels(bands, cache, dwell + x, out + 3 * x, computed);
  if (x < width) EightPixels(bands, cache, dwell + width - kGroup, out + 3 * (width - kGroup), computed);
}

extern const bool kWideStores = __builtin_cpu_supports("avx2");
#else
extern const bool kWideStores = false;
void RenderRowCachedWide(const ColorBands&, ColorCache*, const std::int32_t*, std::uint8_t*, std::size_t,
                         std::size_t&) {}
void RenderRowCachedStreaming(const ColorBands&, ColorCache*, const std::int32_t*, std::uint8_t*, std::size_t,
                              std::size_t&) {}
#endif

// Stores past the cache are ordered with other threads' reads only by a fence.
void FinishStreaming() {
#if defined(__x86_64__)
  _mm_sfence();
#endif
}
