/*
 * Maps the old file calls onto POSIX descriptors, going through gSystemCalls for each system call.
 * Transfers loop until the count is met, because one call may move fewer bytes than asked, and
 * start again when a signal interrupts them.
 */
#include "platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/syscalls.h"

namespace win {

HFILE _lopen(LPCSTR path, int mode) {
  int access = O_RDONLY;
  // The low two bits select the access; sharing flags lie above them.
  if ((mode & 3) == OF_WRITE) access = O_WRONLY;
  if ((mode & 3) == OF_READWRITE) access = O_RDWR;
  // O_NONBLOCK keeps a FIFO from hanging the open; only regular files pass.
  int fd = gSystemCalls.open(path, access | O_NONBLOCK, 0);
  if (fd < 0) return HFILE_ERROR;
  struct stat st;
  // Tests the opened descriptor rather than the path, so the file checked is the file used.
  if (gSystemCalls.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    gSystemCalls.close(fd);
    return HFILE_ERROR;
  }
  // O_NONBLOCK was wanted only for the open, so it is cleared again.
  int flags = gSystemCalls.fcntl(fd, F_GETFL, 0);
  if (flags >= 0) gSystemCalls.fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (mode & OF_SHARE_DENY_WRITE) {
    // Linux has no mandatory share modes; an advisory lock is the closest.
    gSystemCalls.flock(fd, LOCK_SH | LOCK_NB);
  }
  return fd;
}

UINT _lread(HFILE file, void* buffer, UINT count) {
  auto* out = static_cast<char*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t n = gSystemCalls.read(file, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes read before the error are not reported.
      return kFileError;
    }
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

bool ReadFileAt(HFILE file, std::uint64_t offset, void* buffer, std::size_t count) {
  auto* out = static_cast<char*>(buffer);
  while (count > 0) {
    const ssize_t n = gSystemCalls.pread(file, out, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before count bytes were read; the buffer may then be partly
    // filled.
    if (n <= 0) return false;
    out += n;
    offset += static_cast<std::uint64_t>(n);
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

HFILE _lcreat(LPCSTR path, int /*attribute*/) {
  int fd = gSystemCalls.open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  return fd < 0 ? HFILE_ERROR : fd;
}

UINT _lwrite(HFILE file, const void* buffer, UINT count) {
  const auto* in = static_cast<const char*>(buffer);
  UINT done = 0;
  // If 60 of 100 bytes go out, the next call sends 40 from offset 60. Callers must compare the
  // result with count.
  while (done < count) {
    ssize_t n = gSystemCalls.write(file, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return kFileError;
    }
    if (n == 0) break;  // a full disk: report what went out
    done += static_cast<UINT>(n);
  }
  return done;
}

// Not retried on failure: Linux frees the descriptor anyway, and a second close could hit a newly
// opened file.
HFILE _lclose(HFILE file) { return gSystemCalls.close(file) == 0 ? 0 : HFILE_ERROR; }

}  // namespace win
