#include "image/early_load.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "image/picture.h"

namespace {

struct FileIdentity {
  dev_t device;
  ino_t inode;
  off_t size;
  timespec changed;
};

bool IdentityOf(const char* path, FileIdentity* identity) {
  struct stat st;
  if (stat(path, &st) != 0) return false;
  *identity = {st.st_dev, st.st_ino, st.st_size, st.st_ctim};
  return true;
}

bool Same(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
}

// How far the loader has come; each stage's fields are written before it
// is stored and read only after it is seen. A tall picture's top rows come
// in before the others (kTopRowsRead); the others are read once something
// waits for them, or a tenth of a second later: meanwhile the window system
// shows the window, and the fresh pages of the other rows would slow it.
enum Stage : int { kNoLoad, kReadingHeader, kHeaderRead, kTopRowsRead, kEnded };
constexpr auto kRestDelay = std::chrono::milliseconds(100);

struct EarlyLoad {
  std::thread loader;
  std::atomic<int> stage{kNoLoad};
  // The file as it was before the read (set before kHeaderRead).
  bool identifiedBefore = false;
  FileIdentity before{};
  // Set before kEnded: the load's result, and whether the file was still
  // the one read once it was read (a file changed while it was read is not
  // the file the start would have read).
  int result = kLoadCannotOpen;
  bool unchanged = false;
  bool pending = false;  // taken by TakeEarlyHeader and not yet finished; the caller's thread only
  std::size_t topFirst = 0, topEnd = 0;  // the block's rows read first (set before kTopRowsRead)
  // Said once the other rows are wanted; the loader waits for it after the top rows.
  std::mutex lock;
  std::condition_variable restWanted;
  bool restDue = false;
  // An end of the program that skips the window's own release still waits
  // for the loader rather than ending with a thread that is running.
  ~EarlyLoad() {
    if (loader.joinable()) loader.join();
  }
};
EarlyLoad gEarly;

// The caller's thread only: nothing else moves the stage back to kNoLoad.
void WaitForStage(int wanted) {
  for (int seen = gEarly.stage.load(); seen < wanted; seen = gEarly.stage.load()) gEarly.stage.wait(seen);
}

void MarkStage(int stage) {
  gEarly.stage.store(stage);
  gEarly.stage.notify_all();
}

void WantTheRest() {
  {
    std::lock_guard<std::mutex> hold(gEarly.lock);
    gEarly.restDue = true;
  }
  gEarly.restWanted.notify_all();
}

// On the loader's thread, once the top rows are in.
void AwaitTheRest(std::size_t first, std::size_t end) {
  gEarly.topFirst = first;
  gEarly.topEnd = end;
  MarkStage(kTopRowsRead);
  std::unique_lock<std::mutex> hold(gEarly.lock);
  gEarly.restWanted.wait_for(hold, kRestDelay, [] { return gEarly.restDue; });
}

// Waits for the loader; false when none was begun.
bool Finish() {
  if (!gEarly.loader.joinable()) return false;
  WantTheRest();
  gEarly.loader.join();
  return true;
}

bool StillTheFileRead(const char* path) {
  FileIdentity now{};
  return gEarly.identifiedBefore && IdentityOf(path, &now) && Same(now, gEarly.before);
}

// Forgets a load that is over and whose blocks are released or taken.
void Forget() {
  gEarly.pending = false;
  gEarly.stage.store(kNoLoad);
}

}  // namespace

void BeginEarlyLoad(const char* path) {
  if (gEarly.loader.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(gEarly.lock);
    gEarly.restDue = false;
  }
  gEarly.stage.store(kReadingHeader);
  try {
    gEarly.loader = std::thread([name = std::string(path)] {
      gEarly.identifiedBefore = IdentityOf(name.c_str(), &gEarly.before);
      const int result = LoadDwellMatrixInStages(name.c_str(), [] { MarkStage(kHeaderRead); }, AwaitTheRest);
      gEarly.unchanged = StillTheFileRead(name.c_str());
      gEarly.result = result;
      MarkStage(kEnded);
    });
  } catch (const std::system_error&) {
    gEarly.stage.store(kNoLoad);  // the start loads it itself then
  }
}

bool TakeEarlyLoad(const char* path) {
  if (!Finish()) return false;
  const bool usable = gEarly.result == kLoadOk && gEarly.unchanged && StillTheFileRead(path);
  // Whatever failed is tried again by the caller, and said then.
  if (!usable) ReleasePicture();
  Forget();
  return usable;
}

bool TakeEarlyHeader(const char* path) {
  if (!gEarly.loader.joinable()) return false;
  WaitForStage(kHeaderRead);
  // Over already, or another file by now: taken whole, or given back whole.
  if (gEarly.stage.load() == kEnded || !StillTheFileRead(path)) return TakeEarlyLoad(path);
  gEarly.pending = true;
  return true;
}

bool EarlyLoadPending() { return gEarly.pending; }

int FinishEarlyLoad(bool* readAgain) {
  *readAgain = false;
  if (!gEarly.pending) return kLoadOk;
  Finish();
  int result = gEarly.result;
  if (result == kLoadOk && !gEarly.unchanged) {
    *readAgain = true;
    result = kLoadCannotOpen;
  }
  if (result != kLoadOk) ReleasePicture();
  Forget();
  return result;
}

bool AwaitEarlyLoad() {
  WantTheRest();
  for (int seen = gEarly.stage.load(); seen != kNoLoad && seen != kEnded; seen = gEarly.stage.load()) {
    gEarly.stage.wait(seen);
  }
  // Back at kNoLoad: none ran, or one ended well and was forgotten at once.
  // A failed one is forgotten only after its picture's release, which waits
  // for the threads waiting here.
  return gEarly.stage.load() == kNoLoad || (gEarly.result == kLoadOk && gEarly.unchanged);
}

bool AwaitEarlyRows(std::size_t first, std::size_t end) {
  int seen = gEarly.stage.load();
  for (; seen == kReadingHeader || seen == kHeaderRead; seen = gEarly.stage.load()) gEarly.stage.wait(seen);
  // Failures end the load: rows seen read before the end were read well.
  if (seen == kTopRowsRead && first >= gEarly.topFirst && end <= gEarly.topEnd) return true;
  return AwaitEarlyLoad();
}

void AbandonEarlyLoad() {
  if (Finish()) ReleasePicture();
  Forget();
}
