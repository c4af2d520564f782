// The render pass: every dwell value of the picture colored into the pixel
// rows. The fast pass takes the table's constants once, remembers the color
// of values already seen, and splits the rows among threads; the plain sweep
// is kept as the reference it must match bit for bit.
#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "image/color_bands.h"
#include "image/picture.h"
#include "image/render.h"
#include "platform/cursors.h"

namespace {

// A direct-mapped cache of the colors of values seen in this pass, as
// packed pixels; a pixel of 0 marks an empty slot.
struct CachedColor {
  std::int32_t value;
  std::uint32_t pixel;
};
constexpr unsigned kCacheBits = 14;  // 128 KB: stays in a core's own cache

// Too few pixels do not repay a thread.
constexpr std::size_t kPixelsPerThread = std::size_t{1} << 16;

// Colors one row; pixelOf gives the packed pixel of a value.
template <typename PixelOf>
void RenderRow(std::size_t r, PixelOf pixelOf) {
  const std::size_t width = picture.width;
  const std::int32_t* dwell = picture.dwells + r * width;
  std::uint8_t* out = picture.pixels + r * picture.stride;
  // Four bytes store faster than three; the fourth is the next pixel's,
  // written right after. A row's last pixel stops short of the pad bytes.
  for (std::size_t x = 0; x + 1 < width; ++x) {
    const std::uint32_t pixel = pixelOf(dwell[x]);
    std::memcpy(out + 3 * x, &pixel, 4);
  }
  const std::uint32_t pixel = pixelOf(dwell[width - 1]);
  std::memcpy(out + 3 * (width - 1), &pixel, 3);
}

// The cache pays while values repeat, as in any real picture; where nearly
// every value is new it only costs, so rows then go without it, with one row
// in kCacheProbeRows trying it again.
constexpr std::size_t kCacheProbeRows = 16;

void RenderRows(const ColorBands& bands, std::size_t firstRow, std::size_t endRow) {
  if (picture.width == 0) return;
  std::vector<CachedColor> cache(std::size_t{1} << kCacheBits);
  std::size_t misses = 0;
  auto cached = [&](std::int32_t value) {
    CachedColor& slot = cache[(static_cast<std::uint32_t>(value) * 2654435761u) >> (32 - kCacheBits)];
    if (slot.pixel == 0 || slot.value != value) {
      slot = {value, PackedColorFromBands(bands, value)};
      ++misses;
    }
    return slot.pixel;
  };
  auto direct = [&](std::int32_t value) { return PackedColorFromBands(bands, value); };
  bool cachePays = true;
  for (std::size_t r = firstRow; r < endRow; ++r) {
    if (cachePays || (r - firstRow) % kCacheProbeRows == 0) {
      misses = 0;
      RenderRow(r, cached);
      cachePays = misses * 8 < picture.width * 7;
    } else {
      RenderRow(r, direct);
    }
  }
}

template <typename Pass>
void UnderWaitCursor(Pass pass) {
  const HCURSOR kept = SetCursor(LoadCursor(0, IDC_WAIT));
  ShowCursor(TRUE);
  pass();
  ShowCursor(FALSE);
  SetCursor(kept);
  picture.rendered = true;
}

}  // namespace

void RenderPictureWithThreads(unsigned threads) {
  UnderWaitCursor([threads] {
    // The table as it stands when the pass begins.
    ColorBands bands;
    TakeColorBands(boundaryTable, picture.pixelCount, &bands);
    const std::size_t height = picture.height;
    std::size_t workers = threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
    workers = std::min({workers, height, std::max<std::size_t>(1, picture.pixelCount / kPixelsPerThread)});
    if (workers <= 1) {
      RenderRows(bands, 0, height);
      return;
    }
    std::vector<std::thread> helpers;
    helpers.reserve(workers - 1);
    std::size_t done = 0;
    for (std::size_t w = 1; w < workers; ++w) {
      const std::size_t first = height * (w - 1) / workers;
      const std::size_t end = height * w / workers;
      try {
        helpers.emplace_back(RenderRows, std::cref(bands), first, end);
      } catch (const std::system_error&) {
        break;  // no more threads to be had: the rest is done here
      }
      done = end;
    }
    RenderRows(bands, done, height);
    for (std::thread& helper : helpers) helper.join();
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
