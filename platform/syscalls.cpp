#include "platform/syscalls.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

int RealOpen(const char* path, int flags, mode_t mode) {
  return ::open(path, flags | O_CLOEXEC, mode);
}
void* RealMalloc(size_t bytes) { return std::malloc(bytes); }
void RealFree(void* block) { std::free(block); }
std::FILE* RealFopen(const char* path, const char* mode) { return std::fopen(path, mode); }
char* RealFgets(char* buffer, int size, std::FILE* stream) {
  return std::fgets(buffer, size, stream);
}
int RealVfprintf(std::FILE* stream, const char* format, va_list args) {
  return std::vfprintf(stream, format, args);
}
int RealFclose(std::FILE* stream) { return std::fclose(stream); }
int RealRename(const char* from, const char* to) { return std::rename(from, to); }

const SystemCalls kReal = {
    RealOpen, ::read,  ::write,      ::close,  RealMalloc, RealFree,  RealFopen,
    RealFgets, RealVfprintf, RealFclose, RealRename, ::unlink, ::chmod,
};

}  // namespace

SystemCalls gSystemCalls = kReal;

const SystemCalls& RealSystemCalls() { return kReal; }

int SysFprintf(std::FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = gSystemCalls.vfprintf(stream, format, args);
  va_end(args);
  return n;
}
