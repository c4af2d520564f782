#include "image/render_ahead.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "image/color_bands.h"
#include "image/early_load.h"
#include "image/picture.h"
#include "image/render.h"
#include "image/worker_pool.h"
#include "model/table_history.h"

namespace {

// Everything the pass's result depends on: the same table over the same
// blocks gives the same pixels.
struct RenderInputs {
  BoundaryTable table;
  const std::int32_t* dwells;
  const std::uint8_t* pixels;
  std::uint32_t pixelCount;
};

bool SameInputs(const RenderInputs& a, const RenderInputs& b) {
  return a.dwells == b.dwells && a.pixels == b.pixels && a.pixelCount == b.pixelCount &&
         TablesEqual(a.table, b.table);
}

RenderInputs CurrentInputs() { return {boundaryTable, picture.dwells, picture.pixels, picture.pixelCount}; }

struct RenderAhead {
  std::thread pass;
  bool made = false;     // a pass was begun on `inputs`
  bool colored = false;  // and, once it is joined, the pixels hold their colors
  RenderInputs inputs{};
  RowSpan first{};  // the rows it colors before the others
  // Said by the pass once it is done with the rows `first`: whether they
  // hold their colors.
  std::mutex lock;
  std::condition_variable firstDone;
  bool firstEnded = false;
  bool firstColored = false;
  // Said once the other rows are wanted; the pass waits for it after the
  // first ones.
  std::condition_variable restWanted;
  bool restDue = false;
  bool awaitingRest = false;
  std::chrono::milliseconds restDelay{100};
  void Join() {
    {
      std::lock_guard<std::mutex> hold(lock);
      restDue = true;
    }
    restWanted.notify_all();
    if (pass.joinable()) pass.join();
  }
  // An end of the program that skips the window's own release still waits
  // for the pass rather than ending with a thread that is running.
  ~RenderAhead() { Join(); }
};
RenderAhead gAhead;

void EndFirstRows(bool colored) {
  std::lock_guard<std::mutex> hold(gAhead.lock);
  gAhead.firstEnded = true;
  gAhead.firstColored = colored;
  gAhead.firstDone.notify_all();
}

// The other rows' values may still be arriving from a load begun early,
// which reads them once they are waited for: *wholeLoad says whether they
// came in.
void EndFirstRowsAndAwaitTheRest(void* wholeLoad) {
  EndFirstRows(true);
  if (gAhead.first.first == 0 && gAhead.first.end >= picture.height) return;  // no rest
  {
    std::unique_lock<std::mutex> hold(gAhead.lock);
    gAhead.awaitingRest = true;
    gAhead.restWanted.wait_for(hold, gAhead.restDelay, [] { return gAhead.restDue; });
    gAhead.awaitingRest = false;
  }
  *static_cast<bool*>(wholeLoad) = AwaitEarlyLoad();
}

}  // namespace

bool RenderAheadAwaitsTheRest() {
  std::lock_guard<std::mutex> hold(gAhead.lock);
  return gAhead.awaitingRest;
}

void SetRenderAheadRestDelay(unsigned milliseconds) {
  FinishRenderAhead();
  gAhead.restDelay = std::chrono::milliseconds(milliseconds);
}

void BeginRenderAhead(RowSpan first) {
  FinishRenderAhead();
  gAhead.made = false;
  if (first.first >= first.end) first = kAllRows;
  if (!picture.dwells || !picture.pixels || picture.width == 0 || picture.height == 0) return;
  ColorBands bands;
  TakeColorBands(boundaryTable, picture.pixelCount, &bands);
  // Half the cores leave the rest to the window and the window system,
  // which answer the user meanwhile; the pass takes a third longer on them.
  const unsigned parts = std::max(1u, CoreCount() / 2);
  try {
    // The thread keeps its own copy of the bands.
    // A picture whose values still arrive is colored once they are in.
    gAhead.colored = false;
    gAhead.firstEnded = false;
    gAhead.restDue = false;
    gAhead.first = WithinPicture(first);
    gAhead.pass = std::thread([bands, parts, first = gAhead.first] {
      if (!AwaitEarlyRows(first.first, first.end)) {
        EndFirstRows(false);
        return;
      }
      bool wholeLoad = true;
      ColorRowsFirstWithBands(bands, first, parts, EndFirstRowsAndAwaitTheRest, &wholeLoad);
      gAhead.colored = wholeLoad;
    });
  } catch (const std::system_error&) {
    return;  // Render makes the colors itself then
  }
  gAhead.inputs = CurrentInputs();
  gAhead.made = true;
}

void FinishRenderAhead() { gAhead.Join(); }

void DropRenderAhead() {
  FinishRenderAhead();
  gAhead.made = false;
}

bool TakeRenderAhead() {
  FinishRenderAhead();
  const bool usable = gAhead.made && gAhead.colored && SameInputs(gAhead.inputs, CurrentInputs());
  gAhead.made = false;
  return usable;
}

namespace {

// Whether a pass begun ahead on the inputs as they stand colors the rows
// given first.
bool ColorsFirst(RowSpan rows) {
  return gAhead.made && SameInputs(gAhead.inputs, CurrentInputs()) && rows.first >= gAhead.first.first &&
         rows.end <= gAhead.first.end;
}

// Waits until the pass is done with its first rows; whether they hold their colors.
bool AwaitFirstRows() {
  std::unique_lock<std::mutex> hold(gAhead.lock);
  gAhead.firstDone.wait(hold, [] { return gAhead.firstEnded; });
  return gAhead.firstColored;
}

}  // namespace

bool RenderAheadColorsRows(RowSpan rows) { return ColorsFirst(WithinPicture(rows)) && AwaitFirstRows(); }

bool TakeRenderAheadRows(RowSpan rows) {
  if (!ColorsFirst(rows)) return TakeRenderAhead();
  gAhead.made = false;
  if (AwaitFirstRows()) return true;
  FinishRenderAhead();
  return false;
}
