// Qt makes a top-level window's backing store at its first paint, once the
// window manager has mapped the window, and that paint then faults in every
// page of it: some ten milliseconds for a window of the screen's size, on the
// way to the first picture. Made as the window shows instead, its pages are
// faulted in by a few helper threads while the window manager maps it. A
// fault-in writes nothing, so a paint that meets a page still being faulted
// in only waits for it, as for any fault.
#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/qt/layer.h"

namespace layer {
namespace {

// Below a piece of this size a helper costs more than it saves; beyond this
// many the pages come no sooner (measured on a 15-core machine).
constexpr std::size_t kBytesPerHelper = std::size_t{1} << 20;
constexpr unsigned kMostHelpers = 4;

// Never destroyed: a helper may still be finishing when the program ends.
struct Helpers {
  std::mutex lock;
  std::condition_variable finished;
  unsigned running = 0;
};
Helpers& TheHelpers() {
  static Helpers* helpers = new Helpers;
  return *helpers;
}

void FaultIn(std::uintptr_t first, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  madvise(reinterpret_cast<void*>(first), bytes, MADV_POPULATE_WRITE);
#else
  (void)first;
  (void)bytes;
#endif
}

void FinishOne() {
  Helpers& helpers = TheHelpers();
  std::lock_guard<std::mutex> hold(helpers.lock);
  if (--helpers.running == 0) helpers.finished.notify_all();
}

}  // namespace

ImagePages PagesOf(const QImage& image) {
  const auto pageBytes = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto bits = reinterpret_cast<std::uintptr_t>(image.constBits());
  const std::uintptr_t first = bits & ~(pageBytes - 1);
  return {first, bits + static_cast<std::uintptr_t>(image.sizeInBytes()) - first, pageBytes};
}

void PrepareBackingStore(QWidget* topLevel) {
  QBackingStore* store = topLevel->backingStore();
  if (!store || store->size() == topLevel->size()) return;
  AwaitBackingStores();  // an earlier store of this window may be given back now
  store->resize(topLevel->size());
  QPaintDevice* device = store->paintDevice();
  if (!device || device->devType() != QInternal::Image) return;
  const ImagePages pages = PagesOf(*static_cast<const QImage*>(device));
  const std::uintptr_t end = pages.first + pages.bytes;
  const unsigned helpers = static_cast<unsigned>(std::min<std::size_t>(kMostHelpers, pages.bytes / kBytesPerHelper));
  if (helpers == 0) return;  // the first paint faults so few pages in itself
  const std::size_t piece = (pages.bytes / helpers + pages.pageBytes - 1) & ~(pages.pageBytes - 1);
  for (unsigned k = 0; k < helpers; ++k) {
    const std::uintptr_t first = pages.first + k * piece;
    if (first >= end) break;
    const std::size_t length = std::min<std::size_t>(piece, end - first);
    {
      std::lock_guard<std::mutex> hold(TheHelpers().lock);
      ++TheHelpers().running;
    }
    try {
      std::thread([first, length] {
        FaultIn(first, length);
        FinishOne();
      }).detach();
    } catch (const std::system_error&) {
      FinishOne();  // the first paint faults that piece in itself
    }
  }
}

void AwaitBackingStores() {
  Helpers& helpers = TheHelpers();
  std::unique_lock<std::mutex> hold(helpers.lock);
  helpers.finished.wait(hold, [&] { return helpers.running == 0; });
}

}  // namespace layer
