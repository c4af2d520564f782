#include "image/early_load.h"

#include <sys/stat.h>

#include <string>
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

struct EarlyLoad {
  std::thread loader;
  int result = kLoadCannotOpen;
  // The file as it was before the read, and whether it was still that file
  // after: a file changed while it was read is not the file the start would
  // have read.
  bool identified = false;
  FileIdentity before{};
};
EarlyLoad gEarly;

// Waits for the loader; false when none was begun.
bool Finish() {
  if (!gEarly.loader.joinable()) return false;
  gEarly.loader.join();
  return true;
}

}  // namespace

void BeginEarlyLoad(const char* path) {
  if (gEarly.loader.joinable()) return;
  gEarly.loader = std::thread([name = std::string(path)] {
    gEarly.identified = IdentityOf(name.c_str(), &gEarly.before);
    gEarly.result = LoadDwellMatrixFrom(name.c_str());
    FileIdentity after{};
    gEarly.identified = gEarly.identified && IdentityOf(name.c_str(), &after) && Same(gEarly.before, after);
  });
}

bool TakeEarlyLoad(const char* path) {
  if (!Finish()) return false;
  FileIdentity now{};
  if (gEarly.result == kLoadOk && gEarly.identified && IdentityOf(path, &now) && Same(now, gEarly.before)) {
    return true;
  }
  // Whatever failed is tried again by the caller, and said then.
  ReleasePicture();
  return false;
}

void AbandonEarlyLoad() {
  if (Finish()) ReleasePicture();
}
