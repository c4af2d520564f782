#include "tests/support/fault_injection.h"

#include <cerrno>
#include <cstdio>

#include "platform/syscalls.h"

namespace {

FaultPlan gPlan;
std::array<int, kCallKinds> gCounts{};
bool gFired = false;

// Counts the call and says whether this one is to fail.
bool Hit(Call call) {
  int n = ++gCounts[static_cast<std::size_t>(call)];
  if (gPlan.nth != 0 && gPlan.call == call && n == gPlan.nth) {
    gFired = true;
    return true;
  }
  return false;
}

const SystemCalls& Real() { return RealSystemCalls(); }

int Open(const char* path, int flags, mode_t mode) {
  if (Hit(Call::Open)) {
    errno = EACCES;
    return -1;
  }
  return Real().open(path, flags, mode);
}
ssize_t Read(int fd, void* buffer, size_t count) {
  if (Hit(Call::Read)) {
    if (gPlan.fault == Fault::EndOfFile) return 0;
    errno = EIO;
    return -1;
  }
  return Real().read(fd, buffer, count);
}
ssize_t Write(int fd, const void* buffer, size_t count) {
  if (Hit(Call::Write)) {
    if (gPlan.fault == Fault::ZeroWrite) return 0;
    errno = ENOSPC;
    return -1;
  }
  return Real().write(fd, buffer, count);
}
int Close(int fd) {
  int result = Real().close(fd);
  if (Hit(Call::Close)) {
    errno = EIO;
    return -1;
  }
  return result;
}
void* Malloc(size_t bytes) { return Hit(Call::Alloc) ? nullptr : Real().malloc(bytes); }
std::FILE* Fopen(const char* path, const char* mode) {
  if (Hit(Call::Fopen)) {
    errno = EACCES;
    return nullptr;
  }
  return Real().fopen(path, mode);
}
char* Fgets(char* buffer, int size, std::FILE* stream) {
  return Hit(Call::Fgets) ? nullptr : Real().fgets(buffer, size, stream);
}
int Vfprintf(std::FILE* stream, const char* format, va_list args) {
  return Hit(Call::Fprintf) ? -1 : Real().vfprintf(stream, format, args);
}
int Fclose(std::FILE* stream) {
  int result = Real().fclose(stream);
  return Hit(Call::Fclose) ? EOF : result;
}
int Rename(const char* from, const char* to) {
  if (Hit(Call::Rename)) {
    errno = EIO;
    return -1;
  }
  return Real().rename(from, to);
}
int Unlink(const char* path) {
  if (Hit(Call::Unlink)) {
    errno = EIO;
    return -1;
  }
  return Real().unlink(path);
}
int Chmod(const char* path, mode_t mode) {
  if (Hit(Call::Chmod)) {
    errno = EPERM;
    return -1;
  }
  return Real().chmod(path, mode);
}

}  // namespace

const char* CallName(Call call) {
  static const char* names[kCallKinds] = {"open",   "read",    "write",  "close",
                                          "alloc",  "fopen",   "fgets",  "fprintf",
                                          "fclose", "rename",  "unlink", "chmod"};
  return names[static_cast<std::size_t>(call)];
}

ScopedFaults::ScopedFaults(FaultPlan plan) {
  gPlan = plan;
  gCounts.fill(0);
  gFired = false;
  gSystemCalls = SystemCalls{Open,  Read,     Write,  Close,  Malloc, Real().free, Fopen,
                             Fgets, Vfprintf, Fclose, Rename, Unlink, Chmod};
}

ScopedFaults::~ScopedFaults() { gSystemCalls = RealSystemCalls(); }

int ScopedFaults::Count(Call call) const { return gCounts[static_cast<std::size_t>(call)]; }
bool ScopedFaults::Fired() const { return gFired; }
