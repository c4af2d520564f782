/*
 * Fills the live call table with the real system and C library functions and turns its entries
 * into printable names. Callers go through the mutable table, which starts as a copy of a constant
 * one, so a swapped entry can be put back from the constant. The name list is generated from the
 * same macro list as the table's fields, so a Call value indexes both in the same order.
 */
#include "platform/syscalls.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

// Every descriptor the layer opens is closed on exec: the window program
// starts a help viewer, which must not inherit the user's files.
int RealOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags | O_CLOEXEC, mode); }
int RealOpenat(int folder, const char* path, int flags, mode_t mode) {
  return ::openat(folder, path, flags | O_CLOEXEC, mode);
}
// fcntl is variadic, so a wrapper gives it the entry's fixed signature; only commands whose
// argument is an int, or is ignored, fit through it.
int RealFcntl(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }
void* RealMalloc(size_t bytes) { return std::malloc(bytes); }
void RealFree(void* block) { std::free(block); }
std::FILE* RealFopen(const char* path, const char* mode) { return std::fopen(path, mode); }
std::FILE* RealFdopen(int fd, const char* mode) { return ::fdopen(fd, mode); }
char* RealFgets(char* buffer, int size, std::FILE* stream) { return std::fgets(buffer, size, stream); }
int RealGetc(std::FILE* stream) { return std::getc(stream); }
int RealVfprintf(std::FILE* stream, const char* format, va_list args) {
  return std::vfprintf(stream, format, args);
}
int RealFclose(std::FILE* stream) { return std::fclose(stream); }

// Designated initializers must follow the order of the macro list, and an entry left out here
// would be a null pointer that crashes when called.
const SystemCalls kReal = {
    .open = RealOpen,
    .openat = RealOpenat,
    .read = ::read,
    .pread = ::pread,
    .write = ::write,
    .close = ::close,
    .fstat = ::fstat,
    .fstatat = ::fstatat,
    .lstat = ::lstat,
    .readlink = ::readlink,
    .fcntl = RealFcntl,
    .flock = ::flock,
    .umask = ::umask,
    .fsync = ::fsync,
    .sync_file_range = ::sync_file_range,
    .ftruncate = ::ftruncate,
    .fallocate = ::fallocate,
    .fchmod = ::fchmod,
    .fchown = ::fchown,
    .linkat = ::linkat,
    .renameat = ::renameat,
    .unlinkat = ::unlinkat,
    .getrandom = ::getrandom,
    .fork = ::fork,
    .malloc = RealMalloc,
    .free = RealFree,
    .fopen = RealFopen,
    .fdopen = RealFdopen,
    .fgets = RealFgets,
    .getc = RealGetc,
    .vfprintf = RealVfprintf,
    .fclose = RealFclose,
};

constexpr const char* kCallNames[] = {
#define QUORVEL_SYSTEM_CALL_NAME(Kind, name, result, parameters) #name,
    QUORVEL_SYSTEM_CALLS(QUORVEL_SYSTEM_CALL_NAME)
#undef QUORVEL_SYSTEM_CALL_NAME
};
static_assert(sizeof kCallNames / sizeof kCallNames[0] == kCallKinds);

}  // namespace

SystemCalls gSystemCalls = kReal;

const SystemCalls& RealSystemCalls() { return kReal; }

// There is no range check, so call must be one of the listed kinds.
const char* CallName(Call call) { return kCallNames[static_cast<std::size_t>(call)]; }

// Variadic arguments cannot be passed on directly, so they travel as a va_list through the
// vfprintf entry, and replacing that entry also catches these calls.
int SysFprintf(std::FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = gSystemCalls.vfprintf(stream, format, args);
  va_end(args);
  return n;
}
