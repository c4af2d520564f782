// The render pass: every dwell value of the picture colored into the pixel
// rows. The fast pass takes the table's constants once, remembers the color
// of values already seen, and hands blocks of rows to the helper threads;
// the plain sweep is kept as the reference it must match bit for bit.
#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "image/color_bands.h"
#include "image/picture.h"
#include "image/render.h"
#include "image/worker_pool.h"
#include "platform/cursors.h"

namespace {

// A cache of the colors of values seen in this pass, as packed pixels, in a
// part's scratch block: a value's bucket holds it first, and second the
// value that last lost that place.
struct CachedColor {
  std::int32_t value;
  std::uint32_t pixel;
};
constexpr unsigned kBucketBits = 14;
constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
struct ColorCache {
  CachedColor first[kBuckets];  // apart, so that an index of 8-byte places finds it
  CachedColor second[kBuckets];
};
static_assert(sizeof(ColorCache) == kPartScratchBytes, "the cache fills the scratch block");

std::size_t BucketOf(std::int32_t value) {
  return (static_cast<std::uint32_t>(value) * 2654435761u) >> (32 - kBucketBits);
}

// Every place holds a value that does not belong to its bucket, so an empty
// place never answers: 0 belongs to bucket 0, 1 elsewhere.
void EmptyCache(ColorCache* cache) {
  std::memset(cache, 0, sizeof *cache);
  static_assert((2654435761u >> (32 - kBucketBits)) != 0, "value 1 must not belong to bucket 0");
  cache->first[0].value = 1;
  cache->second[0].value = 1;
}

// Pixels are stored four bytes at a time, the fourth being the next pixel's
// first byte, written right after; a row's last pixel stops short of the pad.
void StorePixel(std::uint8_t* out, std::uint32_t pixel) { std::memcpy(out, &pixel, 4); }
void StoreLastPixel(std::uint8_t* out, std::uint32_t pixel) { std::memcpy(out, &pixel, 3); }

void RenderRowDirect(const ColorBands& bands, const std::int32_t* dwell, std::uint8_t* out, std::size_t width) {
  for (std::size_t x = 0; x + 1 < width; ++x) StorePixel(out + 3 * x, PackedColorFromBands(bands, dwell[x]));
  StoreLastPixel(out + 3 * (width - 1), PackedColorFromBands(bands, dwell[width - 1]));
}

// The slow way: the second place of the bucket, or a new color. The two
// places trade, so that the value seen last is where the quick way looks, and
// two frequent values of one bucket cost a look-up here, not a new color.
std::uint32_t CachedPixel(const ColorBands& bands, ColorCache* cache, std::int32_t value, std::size_t& computed) {
  const std::size_t bucket = BucketOf(value);
  CachedColor& first = cache->first[bucket];
  if (first.value == value) return first.pixel;
  CachedColor& second = cache->second[bucket];
  const CachedColor lost = first;
  if (second.value == value) {
    first = second;
  } else {
    first = {value, PackedColorFromBands(bands, value)};
    ++computed;
  }
  second = lost;
  return first.pixel;
}

// Eight pixels are looked up and stored without a branch; only a group with
// a value whose slot holds another takes the slow way and is stored again.
// Where values repeat, as in any real picture, nearly every group goes the
// quick way.
constexpr std::size_t kGroup = 8;

void RenderRowCached(const ColorBands& bands, ColorCache* cache, const std::int32_t* dwell, std::uint8_t* out,
                     std::size_t width, std::size_t& computed) {
  std::size_t x = 0;
  for (; x + kGroup < width; x += kGroup) {
    std::uint32_t missed = 0;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kGroup; ++i) {
      const std::int32_t value = dwell[x + i];
      const CachedColor slot = cache->first[BucketOf(value)];
      missed |= static_cast<std::uint32_t>(slot.value ^ value);
      StorePixel(out + 3 * (x + i), slot.pixel);
    }
    if (missed != 0) {
      for (std::size_t i = 0; i < kGroup; ++i) StorePixel(out + 3 * (x + i), CachedPixel(bands, cache, dwell[x + i], computed));
    }
  }
  for (; x + 1 < width; ++x) StorePixel(out + 3 * x, CachedPixel(bands, cache, dwell[x], computed));
  StoreLastPixel(out + 3 * x, CachedPixel(bands, cache, dwell[x], computed));
}

#if defined(__x86_64__)
// The quick way with AVX2. About half the groups of eight in a real picture
// hold one value, nearly always the value before them: such a group takes
// no look-up at all, only one packed store of its pixel eight times. The
// others take their eight look-ups as above. A packed store reaches 8 bytes
// past its group, which the next group's stores overwrite, so the last
// pixels of a row go the plain way.
__attribute__((target("avx2"))) void RenderRowCachedWide(const ColorBands& bands, ColorCache* cache,
                                                         const std::int32_t* dwell, std::uint8_t* out,
                                                         std::size_t width, std::size_t& computed) {
  const __m256i toTwentyFourBytes = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                                     0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i joinHalves = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  std::int32_t lastValue = dwell[0];
  std::uint32_t lastPixel = CachedPixel(bands, cache, lastValue, computed);
  __m256i lastPacked =
      _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(lastPixel)), toTwentyFourBytes),
                                  joinHalves);
  std::size_t x = 0;
  for (; x + 11 <= width; x += kGroup) {
    const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dwell + x));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(values, _mm256_set1_epi32(lastValue))) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * x), lastPacked);
      continue;
    }
    std::uint32_t missed = 0;
    std::uint32_t pixel = 0;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kGroup; ++i) {
      const std::int32_t value = dwell[x + i];
      const CachedColor slot = cache->first[BucketOf(value)];
      missed |= static_cast<std::uint32_t>(slot.value ^ value);
      pixel = slot.pixel;
      StorePixel(out + 3 * (x + i), pixel);
    }
    if (missed != 0) {
      for (std::size_t i = 0; i < kGroup; ++i) {
        pixel = CachedPixel(bands, cache, dwell[x + i], computed);
        StorePixel(out + 3 * (x + i), pixel);
      }
    }
    if (lastValue != dwell[x + kGroup - 1]) {
      lastValue = dwell[x + kGroup - 1];
      lastPixel = pixel;
      lastPacked = _mm256_permutevar8x32_epi32(
          _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(lastPixel)), toTwentyFourBytes), joinHalves);
    }
  }
  for (; x + 1 < width; ++x) StorePixel(out + 3 * x, CachedPixel(bands, cache, dwell[x], computed));
  StoreLastPixel(out + 3 * x, CachedPixel(bands, cache, dwell[x], computed));
}

const bool kWideStores = __builtin_cpu_supports("avx2");
#else
constexpr bool kWideStores = false;
void RenderRowCachedWide(const ColorBands&, ColorCache*, const std::int32_t*, std::uint8_t*, std::size_t,
                         std::size_t&) {}
#endif

// Blocks of about this many pixels are handed out in turn, so parts that
// meet costly rows do not hold the others up.
constexpr std::size_t kPixelsPerBlock = std::size_t{1} << 15;
constexpr std::size_t kRetryBlocks = 32;

struct Pass {
  const ColorBands* bands;
  std::size_t rowsPerBlock;
  std::atomic<std::size_t> nextRow{0};

  void operator()(unsigned part, unsigned /*parts*/) {
    auto* cache = static_cast<ColorCache*>(PartScratch(part));
    if (cache != nullptr) EmptyCache(cache);
    const std::size_t width = picture.width;
    const std::size_t height = picture.height;
    // Where nearly every value is new the cache only costs: the blocks after
    // such a block go without it, and one in kRetryBlocks tries it again.
    std::size_t blocksWithout = 0;
    for (;;) {
      const std::size_t first = nextRow.fetch_add(rowsPerBlock, std::memory_order_relaxed);
      if (first >= height) return;
      const std::size_t end = std::min(height, first + rowsPerBlock);
      const bool cached = cache != nullptr && blocksWithout == 0;
      std::size_t computed = 0;
      for (std::size_t r = first; r < end; ++r) {
        const std::int32_t* dwell = picture.dwells + r * width;
        std::uint8_t* out = picture.pixels + r * picture.stride;
        if (cached && kWideStores) {
          RenderRowCachedWide(*bands, cache, dwell, out, width, computed);
        } else if (cached) {
          RenderRowCached(*bands, cache, dwell, out, width, computed);
        } else {
          RenderRowDirect(*bands, dwell, out, width);
        }
      }
      if (cached) {
        blocksWithout = computed * 2 > (end - first) * width ? kRetryBlocks : 0;
      } else if (blocksWithout > 0) {
        --blocksWithout;
      }
    }
  }
};

template <typename Body>
void UnderWaitCursor(Body body) {
  const HCURSOR kept = SetCursor(LoadCursor(0, IDC_WAIT));
  ShowCursor(TRUE);
  body();
  ShowCursor(FALSE);
  SetCursor(kept);
  picture.rendered = true;
}

}  // namespace

void RenderPictureWithThreads(unsigned threads) {
  UnderWaitCursor([threads] {
    if (picture.width == 0 || picture.height == 0) return;
    // The table as it stands when the pass begins.
    ColorBands bands;
    TakeColorBands(boundaryTable, picture.pixelCount, &bands);
    Pass pass;
    pass.bands = &bands;
    pass.rowsPerBlock = std::max<std::size_t>(1, kPixelsPerBlock / picture.width);
    const unsigned enough = PartsFor(picture.pixelCount);
    const unsigned parts = threads != 0 ? std::min(threads, enough) : enough;
    PrepareScratch(parts);
    RunInParts(parts, pass);
  });
}

void RenderPicture() { RenderPictureWithThreads(0); }

void RenderPicturePlain() {
  UnderWaitCursor([] {
    const std::size_t width = picture.width;
    for (std::uint32_t k = 0; k < picture.pixelCount; ++k) {
      const Rgb c = ColorOfDwell(picture.dwells[k]);
      std::uint8_t* pixel = picture.pixels + (k / width) * picture.stride + 3 * (k % width);
      pixel[0] = c.blue;
      pixel[1] = c.green;
      pixel[2] = c.red;
    }
  });
}
