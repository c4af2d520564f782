// The one table through which the platform layer and the boundary file reach
// the operating system, so that a test can point an entry at a failing
// version. Unused, it costs one indirect call.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <sys/stat.h>
#include <sys/types.h>

struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  int (*close)(int fd);
  void* (*malloc)(size_t bytes);
  void (*free)(void* block);
  std::FILE* (*fopen)(const char* path, const char* mode);
  char* (*fgets)(char* buffer, int size, std::FILE* stream);
  int (*vfprintf)(std::FILE* stream, const char* format, va_list args);
  int (*fclose)(std::FILE* stream);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*chmod)(const char* path, mode_t mode);
};

// The live table; tests swap entries and restore the whole table afterwards.
extern SystemCalls gSystemCalls;
// The table as it stands at start: the real calls.
const SystemCalls& RealSystemCalls();

// fprintf through the table.
int SysFprintf(std::FILE* stream, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
