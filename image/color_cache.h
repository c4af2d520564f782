// The render pass's cache of the colors of values seen in a pass, as
// packed pixels, one in each part's scratch block; the row kernels look
// values up in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image/color_bands.h"
#include "image/worker_pool.h"

// A value's bucket has two places, so that two frequent values of one
// bucket both stay; place 0 holds the one seen last. Values before pixels,
// so that one 16-byte load serves both compares.
constexpr unsigned kBucketBits = 14;
constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
struct CacheBucket {
  std::int32_t value[2];
  std::uint32_t pixel[2];
};
struct ColorCache {
  CacheBucket buckets[kBuckets];
};
static_assert(sizeof(ColorCache) == kPartScratchBytes, "the cache fills the scratch block");
constexpr std::uint32_t kBucketMultiplier = 2654435761u;

inline std::size_t BucketOf(std::int32_t value) {
  return (static_cast<std::uint32_t>(value) * kBucketMultiplier) >> (32 - kBucketBits);
}

// Every place holds a value that does not belong to its bucket, so an empty
// place never answers: 0 belongs to bucket 0, 1 elsewhere. Its pixel is 0,
// which no color packs to: a pixel's top bit tells a found one.
inline void EmptyCache(ColorCache* cache) {
  std::memset(cache, 0, sizeof *cache);
  static_assert((kBucketMultiplier >> (32 - kBucketBits)) != 0, "value 1 must not belong to bucket 0");
  cache->buckets[0].value[0] = 1;
  cache->buckets[0].value[1] = 1;
}

// The slow way: the second place of the bucket, or a new color. The two
// places trade, so that the value seen last is where the scalar quick way
// looks; a new color takes place 0 and the value there moves to place 1.
inline std::uint32_t CachedPixel(const ColorBands& bands, ColorCache* cache, std::int32_t value, std::size_t& computed) {
  CacheBucket& bucket = cache->buckets[BucketOf(value)];
  if (bucket.value[0] == value) return bucket.pixel[0];
  const std::int32_t lostValue = bucket.value[0];
  const std::uint32_t lostPixel = bucket.pixel[0];
  if (bucket.value[1] == value) {
    bucket.pixel[0] = bucket.pixel[1];
  } else {
    bucket.pixel[0] = PackedColorFromBands(bands, value);
    ++computed;
  }
  bucket.value[0] = value;
  bucket.value[1] = lostValue;
  bucket.pixel[1] = lostPixel;
  return bucket.pixel[0];
}
