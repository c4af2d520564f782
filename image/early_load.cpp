#include "image/early_load.h"

#include <sys/stat.h>

#include <atomic>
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
// is stored and read only after it is seen.
enum Stage : int { kNoLoad, kReadingHeader, kHeaderRead, kEnded };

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

// Waits for the loader; false when none was begun.
bool Finish() {
  if (!gEarly.loader.joinable()) return false;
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
  gEarly.stage.store(kReadingHeader);
  try {
    gEarly.loader = std::thread([name = std::string(path)] {
      gEarly.identifiedBefore = IdentityOf(name.c_str(), &gEarly.before);
      const int result = LoadDwellMatrixInStages(name.c_str(), [] { MarkStage(kHeaderRead); });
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
  for (int seen = gEarly.stage.load(); seen == kReadingHeader || seen == kHeaderRead; seen = gEarly.stage.load()) {
    gEarly.stage.wait(seen);
  }
  // Back at kNoLoad: none ran, or one ended well and was forgotten at once.
  // A failed one is forgotten only after its picture's release, which waits
  // for the threads waiting here.
  return gEarly.stage.load() == kNoLoad || (gEarly.result == kLoadOk && gEarly.unchanged);
}

void AbandonEarlyLoad() {
  if (Finish()) ReleasePicture();
  Forget();
}
