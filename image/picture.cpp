// The one picture of the run and the giving back of its memory blocks.
#include "image/picture.h"
#include "image/render_ahead.h"

#include <cstring>

#include "image/early_load.h"
#include "image/worker_pool.h"
#include "model/message_texts.h"
#include "platform/large_pages.h"
#include "platform/memory.h"
#include "platform/types.h"

Picture picture;

const char* LoadResultText(int code) {
  switch (code) {
    case kLoadOk:
      return nullptr;
    case kLoadCannotOpen:
      return kCannotOpenDwellsText;
    case kLoadNoDwellMemory:
      return kNoDwellMemoryText;
    case kLoadNoBitmapMemory:
      return kNoBitmapMemoryText;
    default:
      return kCannotOpenDwellsText;
  }
}

namespace {

// A moveable block, locked at once and kept locked until it is given back.
// Nothing has touched it yet, so huge pages can still be had for it.
void* ObtainLockedBlock(std::size_t bytes) {
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (handle == 0) return nullptr;
  void* address = GlobalLock(handle);
  if (address == nullptr) {
    GlobalFree(handle);
    return nullptr;
  }
  PreferLargePages(address, bytes);
  return address;
}


}  // namespace

int ObtainPictureBlocks(std::uint16_t width, std::uint16_t height) {
  picture.width = width;
  picture.height = height;
  picture.pixelCount = static_cast<std::uint32_t>(width) * height;
  picture.stride = StrideOf(width);

  picture.dwells = static_cast<std::int32_t*>(
      ObtainLockedBlock(static_cast<std::size_t>(picture.pixelCount) * sizeof(std::int32_t)));
  if (picture.dwells == nullptr) return kLoadNoDwellMemory;
  picture.bitmap = static_cast<std::uint8_t*>(
      ObtainLockedBlock(kBitmapHeaderBytes + static_cast<std::size_t>(height) * picture.stride));
  if (picture.bitmap == nullptr) return kLoadNoBitmapMemory;

  const std::size_t used = static_cast<std::size_t>(width) * 3;
  if (used != picture.stride) {
    auto clearPads = [used](unsigned part, unsigned parts) {
      std::uint8_t* rows = picture.bitmap + kBitmapHeaderBytes;
      const Share share = ShareOf(picture.height, part, parts);
      for (std::size_t r = share.begin; r < share.end; ++r) {
        std::memset(rows + r * picture.stride + used, 0, picture.stride - used);
      }
    };
    RunInParts(PartsFor(picture.pixelCount), clearPads);
  }
  return kLoadOk;
}

namespace {

template <typename T>
void GiveBack(T*& block) {
  if (block == nullptr) return;
  HGLOBAL handle = GlobalHandle(block);
  GlobalUnlock(handle);
  GlobalFree(handle);
  block = nullptr;
}

}  // namespace

void ReleasePicture() {
  // A load begun early may still be writing the blocks.
  AwaitEarlyLoad();
  DropRenderAhead();
  GiveBack(picture.bitmap);
  picture.pixels = nullptr;
  GiveBack(picture.dwells);
  ReleaseWorkers();
}
