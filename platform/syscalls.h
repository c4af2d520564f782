// The one table through which the platform layer, the boundary file, the
// loaders and the writers reach the operating system, so that a test can
// point an entry at a failing version. Each entry is listed once below, with
// the name a fault sweep reports it by. Unused, it costs one indirect call.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <sys/stat.h>
#include <sys/types.h>

// X(Kind, name, result, parameters): Kind names the entry in code (the
// fault seam's Call::Kind), name is the call it stands for.
#define QUORVEL_SYSTEM_CALLS(X)                                                          \
  X(Open, open, int, (const char* path, int flags, mode_t mode))                          \
  X(Openat, openat, int, (int folder, const char* path, int flags, mode_t mode))          \
  X(Read, read, ssize_t, (int fd, void* buffer, size_t count))                            \
  X(Pread, pread, ssize_t, (int fd, void* buffer, size_t count, off_t offset))            \
  X(Write, write, ssize_t, (int fd, const void* buffer, size_t count))                    \
  X(Close, close, int, (int fd))                                                          \
  X(Fstat, fstat, int, (int fd, struct stat* st))                                         \
  X(Fstatat, fstatat, int, (int folder, const char* path, struct stat* st, int flags))    \
  X(Lstat, lstat, int, (const char* path, struct stat* st))                               \
  X(Readlink, readlink, ssize_t, (const char* path, char* buffer, size_t size))           \
  X(Fcntl, fcntl, int, (int fd, int command, int argument))                               \
  X(Flock, flock, int, (int fd, int operation))                                           \
  X(Umask, umask, mode_t, (mode_t mask))                                                  \
  X(Fsync, fsync, int, (int fd))                                                          \
  X(SyncFileRange, sync_file_range, int, (int fd, off_t offset, off_t count, unsigned flags)) \
  X(Ftruncate, ftruncate, int, (int fd, off_t length))                                    \
  X(Fallocate, fallocate, int, (int fd, int mode, off_t offset, off_t length))            \
  X(Fchmod, fchmod, int, (int fd, mode_t mode))                                           \
  X(Fchown, fchown, int, (int fd, uid_t owner, gid_t group))                              \
  X(Linkat, linkat, int, (int fromFolder, const char* from, int toFolder, const char* to, \
                          int flags))                                                     \
  X(Renameat, renameat, int, (int fromFolder, const char* from, int toFolder,             \
                              const char* to))                                            \
  X(Unlinkat, unlinkat, int, (int folder, const char* path, int flags))                   \
  X(Getrandom, getrandom, ssize_t, (void* buffer, size_t count, unsigned flags))          \
  X(Fork, fork, pid_t, ())                                                                \
  X(Alloc, malloc, void*, (size_t bytes))                                                 \
  X(Free, free, void, (void* block))                                                      \
  X(Fopen, fopen, std::FILE*, (const char* path, const char* mode))                       \
  X(Fdopen, fdopen, std::FILE*, (int fd, const char* mode))                               \
  X(Fgets, fgets, char*, (char* buffer, int size, std::FILE* stream))                     \
  X(Getc, getc, int, (std::FILE* stream))                                                 \
  X(Fprintf, vfprintf, int, (std::FILE* stream, const char* format, va_list args))        \
  X(Fclose, fclose, int, (std::FILE* stream))

struct SystemCalls {
#define QUORVEL_SYSTEM_CALL_ENTRY(Kind, name, result, parameters) result(*name) parameters;
  QUORVEL_SYSTEM_CALLS(QUORVEL_SYSTEM_CALL_ENTRY)
#undef QUORVEL_SYSTEM_CALL_ENTRY
};

// The entries in table order, for code that walks them all.
enum class Call {
#define QUORVEL_SYSTEM_CALL_KIND(Kind, name, result, parameters) Kind,
  QUORVEL_SYSTEM_CALLS(QUORVEL_SYSTEM_CALL_KIND)
#undef QUORVEL_SYSTEM_CALL_KIND
};
constexpr std::size_t kCallKinds = 0
#define QUORVEL_SYSTEM_CALL_COUNT(Kind, name, result, parameters) +1
    QUORVEL_SYSTEM_CALLS(QUORVEL_SYSTEM_CALL_COUNT)
#undef QUORVEL_SYSTEM_CALL_COUNT
    ;
// "open", "fstat", ...: the name of the call an entry stands for.
const char* CallName(Call call);

// The live table; tests swap entries and restore the whole table afterwards.
extern SystemCalls gSystemCalls;
// The table as it stands at start: the real calls.
const SystemCalls& RealSystemCalls();

// fprintf through the table.
int SysFprintf(std::FILE* stream, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
