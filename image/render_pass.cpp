// The render pass: every dwell value of the picture colored into the pixel
// rows. The fast pass takes the table's constants once, remembers the color
// of values already seen, and hands blocks of rows to the helper threads;
// the plain sweep is kept as the reference it must match bit for bit.
#include <algorithm>

#include "image/color_bands.h"
#include "image/color_cache.h"
#include "image/picture.h"
#include "image/render.h"
#include "image/render_ahead.h"
#include "image/render_rows.h"
#include "image/row_blocks.h"
#include "image/worker_pool.h"
#include "platform/cursors.h"

namespace {

// Pixel rows of at least this many bytes outgrow the last-level cache, and
// on fewer parts than this the pass does not fill the memory's bandwidth
// (one core alone writes past the cache more slowly than through it).
constexpr std::size_t kStreamingBytes = std::size_t{32} << 20;
constexpr unsigned kStreamingParts = 4;

bool StreamsPixels(PixelStores stores, unsigned parts) {
  if (!kWideStores || stores == PixelStores::kThroughCache) return false;
  return stores == PixelStores::kPastCache ||
         (parts >= kStreamingParts && picture.height * picture.stride >= kStreamingBytes);
}

constexpr std::size_t kRetryBlocks = 32;

struct Pass {
  const ColorBands* bands;
  bool streaming;
  RowBlocks blocks;

  void operator()(unsigned part, unsigned parts) {
    auto* cache = static_cast<ColorCache*>(PartScratch(part));
    if (cache != nullptr) EmptyCache(cache);
    const std::size_t width = picture.width;
    // Where nearly every value is new the cache only costs: the blocks after
    // such a block go without it, and one in kRetryBlocks tries it again.
    std::size_t blocksWithout = 0;
    BlockWalk walk{part, parts, 0};
    std::size_t first = 0;
    std::size_t end = 0;
    while (TakeRowBlock(blocks, walk, &first, &end)) {
      const bool cached = cache != nullptr && blocksWithout == 0;
      std::size_t computed = 0;
      for (std::size_t r = first; r < end; ++r) {
        const std::int32_t* dwell = picture.dwells + r * width;
        std::uint8_t* out = picture.pixels + r * picture.stride;
        if (cached && streaming) {  // only with AVX2
          RenderRowCachedStreaming(*bands, cache, dwell, out, width, computed);
        } else if (cached && kWideStores) {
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
    if (streaming) FinishStreaming();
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

void ColorRows(const ColorBands& bands, RowSpan rows, unsigned threads, PixelStores stores = PixelStores::kChosen) {
  rows = WithinPicture(rows);
  if (picture.width == 0 || rows.first >= rows.end) return;
  Pass pass;
  pass.bands = &bands;
  StartRowBlocks(&pass.blocks, rows.first, rows.end, RowsPerBlock(picture.width));
  const unsigned enough = PartsFor((rows.end - rows.first) * picture.width);
  const unsigned parts = threads != 0 ? std::min(threads, enough) : enough;
  pass.streaming = StreamsPixels(stores, parts);
  PrepareScratch(parts);
  RunInParts(parts, pass);
}

}  // namespace

RowSpan WithinPicture(RowSpan rows) {
  const std::size_t end = std::min<std::size_t>(rows.end, picture.height);
  return {std::min(rows.first, end), end};
}

void ColorPixelsWithBands(const ColorBands& bands, unsigned threads, PixelStores stores) {
  ColorRows(bands, kAllRows, threads, stores);
}

void ColorRowsFirstWithBands(const ColorBands& bands, RowSpan first, unsigned threads,
                             void (*between)(void* context), void* context) {
  first = WithinPicture(first);
  ColorRows(bands, first, threads);
  between(context);
  ColorRows(bands, {0, first.first}, threads);
  ColorRows(bands, {first.end, kAllRows.end}, threads);
}

void RenderPictureWithThreads(unsigned threads, PixelStores stores) {
  UnderWaitCursor([threads, stores] {
    if (picture.width == 0 || picture.height == 0) return;
    // The table as it stands when the pass begins.
    ColorBands bands;
    TakeColorBands(boundaryTable, picture.pixelCount, &bands);
    ColorPixelsWithBands(bands, threads, stores);
  });
}

void RenderPicture() {
  if (TakeRenderAhead()) {
    picture.rendered = true;
    return;
  }
  RenderPictureWithThreads(0);
}

void RenderPictureRowsFirst(RowSpan first, void (*show)(void* context), void* context) {
  UnderWaitCursor([&] {
    if (picture.width == 0 || picture.height == 0) return;
    // Only the paint that `show` makes reads it before the pass ends.
    picture.rendered = true;
    if (TakeRenderAheadRows(WithinPicture(first))) {
      show(context);
      FinishRenderAhead();
      return;
    }
    ColorBands bands;
    TakeColorBands(boundaryTable, picture.pixelCount, &bands);
    ColorRowsFirstWithBands(bands, first, 0, show, context);
  });
}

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
