#include "platform/replace_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/syscalls.h"

namespace {

constexpr int kMostLinks = 40;  // as the kernel's own limit on a path's links

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links by hand, so that a link to a file that does not
// exist yet still names where the new file goes.
bool ResolveLinks(const std::string& path, std::string* resolved) {
  std::string current = path;
  for (int hops = 0; hops < kMostLinks; ++hops) {
    struct stat st;
    if (gSystemCalls.lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      *resolved = current;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      *resolved = current;
      return true;
    }
    char link[PATH_MAX];
    ssize_t n = gSystemCalls.readlink(current.c_str(), link, sizeof link - 1);
    if (n < 0) return false;
    std::string next(link, static_cast<std::size_t>(n));
    current = (next.empty() || next[0] == '/') ? next : DirectoryOf(current) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

mode_t DefaultMode() {
  mode_t mask = gSystemCalls.umask(0);
  gSystemCalls.umask(mask);
  return 0666 & ~mask;
}

bool Fail(SafeWrite* w) {
  if (w->error == 0) w->error = errno != 0 ? errno : EIO;
  return false;
}

void CloseQuietly(int* fd) {
  if (*fd >= 0) gSystemCalls.close(*fd);
  *fd = -1;
}

// Freeing a replaced file's blocks and pages happens when its last
// descriptor closes and takes as long as writing it did (tens of
// milliseconds for a large picture, most of it the disk's discard of the
// blocks). The writer holds that descriptor across the rename and closes it
// here, off the saving thread; the next save first waits for it, so a file
// system's space is back before it is asked for again. Nothing was written
// through it, so its close has nothing to report and goes straight to the
// kernel.
pthread_t gRelease;
bool gReleasing = false;
// A process's exit waits for its threads, a close in progress among them;
// a program that ends after its saves hands the last reference to a helper
// process instead, which its own caller does not wait for.
bool gReleaseInHelper = false;
pid_t gHelper = -1;

void* CloseInBackground(void* fd) {
  ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(fd)));
  return nullptr;
}

void WaitForRelease() {
  if (gReleasing) pthread_join(gRelease, nullptr);
  gReleasing = false;
  if (gHelper > 0) {
    while (::waitpid(gHelper, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  gHelper = -1;
}

// Closes every descriptor but keep[0] < keep[1]; only calls that are safe
// in a child of a process with threads.
void CloseAllBut(const int (&keep)[2]) {
  int from = 0;
  for (int fd : keep) {
    if (fd > from && ::close_range(static_cast<unsigned>(from), static_cast<unsigned>(fd - 1), 0) != 0) {
      for (int other = from; other < fd; ++other) ::close(other);
    }
    from = fd + 1;
  }
  if (::close_range(static_cast<unsigned>(from), ~0u, 0) != 0) {
    for (int other = from; other < 1024; ++other) ::close(other);
  }
}

// The helper holds nothing but the replaced file, which has no name by now,
// and a pipe that tells it when the writer's copy is closed, so that its own
// close is the last one and pays for the freeing.
bool ReleaseInHelper(int fd) {
  int parentGone[2];
  if (::pipe2(parentGone, O_CLOEXEC) != 0) return false;
  const pid_t helper = gSystemCalls.fork();
  if (helper == 0) {
    int keep[2] = {std::min(fd, parentGone[0]), std::max(fd, parentGone[0])};
    CloseAllBut(keep);
    char byte;
    while (::read(parentGone[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(fd);
    ::_exit(0);
  }
  ::close(parentGone[0]);
  if (helper < 0) {
    ::close(parentGone[1]);
    return false;
  }
  ::close(fd);
  ::close(parentGone[1]);
  gHelper = helper;
  return true;
}

void ReleaseReplaced(int* fd) {
  if (*fd < 0) return;
  WaitForRelease();
  if (gReleaseInHelper && ReleaseInHelper(*fd)) {
    *fd = -1;
    return;
  }
  gReleasing = pthread_create(&gRelease, nullptr, CloseInBackground,
                              reinterpret_cast<void*>(static_cast<std::intptr_t>(*fd))) == 0;
  if (!gReleasing) ::close(*fd);
  *fd = -1;
}

// Bytes are handed to the disk in pieces of this size while later ones are
// still being made, so that the sync at commit finds little left to write;
// small, so that the disk, slower than the copy, starts early.
constexpr std::uint64_t kWritebackBytes = std::uint64_t{2} << 20;

// A short name of its own, so that a target name of any length the file
// system takes still leaves room; random, so that no one can make it first.
bool RandomName(std::string* name) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[8];
  if (gSystemCalls.getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return false;
  *name = ".qv-";
  for (unsigned char b : bytes) *name += kLetters[b % (sizeof kLetters - 1)];
  *name += ".tmp";
  return true;
}

// Puts take(name) to fresh random names until it succeeds or fails for a
// reason other than the name being taken.
template <typename Take>
bool UnderRandomName(std::string* name, Take take) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    if (!RandomName(name)) return false;
    if (take(name->c_str())) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// A temporary with a name: exclusive, never through a link.
int CreateNamedTemporary(int folder, std::string* name) {
  int fd = -1;
  UnderRandomName(name, [&](const char* candidate) {
    fd = gSystemCalls.openat(folder, candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    return fd >= 0;
  });
  return fd;
}

// Whether name in the folder is still the file behind fd: another user of a
// folder that all can write could have put a link or a file of theirs there.
bool StillOurs(int folder, const std::string& name, int fd) {
  struct stat named, open;
  if (gSystemCalls.fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (gSystemCalls.fstat(fd, &open) != 0) return false;
  if (named.st_dev != open.st_dev || named.st_ino != open.st_ino) {
    errno = EEXIST;
    return false;
  }
  return true;
}

// Gives the unnamed temporary a name: the proc link works for every user,
// the empty path for those with the capability where proc is not mounted.
bool LinkAnonymous(int fd, int folder, const char* name) {
  char procPath[64];
  std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
  if (gSystemCalls.linkat(AT_FDCWD, procPath, folder, name, AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != ENOENT) return false;
  return gSystemCalls.linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0;
}

// Sets what the new file must carry. False when the old owner or group
// cannot be given to it (the caller then writes in place).
bool KeepOwnerAndMode(int fd, const struct stat& old) {
  struct stat now;
  if (gSystemCalls.fstat(fd, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      gSystemCalls.fchown(fd, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  // After the owner: a change of owner clears the set-id bits.
  return gSystemCalls.fchmod(fd, old.st_mode & 07777) == 0;
}

void UnlinkTemporary(SafeWrite* w) {
  if (!w->temporary.empty()) gSystemCalls.unlinkat(w->folder, w->temporary.c_str(), 0);
  w->temporary.clear();
}

void Finish(SafeWrite* w) {
  CloseQuietly(&w->file);
  CloseQuietly(&w->folder);
  CloseQuietly(&w->oldFile);
}

bool OpenFolder(const std::string& directory, SafeWrite* w) {
  w->folder = gSystemCalls.open(directory.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (w->folder >= 0) return true;
  if (errno != EACCES) return false;
  // A folder that can be written but not listed: no sync of it then.
  w->folder = gSystemCalls.open(directory.c_str(), O_PATH | O_DIRECTORY, 0);
  w->folderSyncable = false;
  return w->folder >= 0;
}

bool CommitInPlace(SafeWrite* w) {
  if (gSystemCalls.ftruncate(w->file, static_cast<off_t>(w->written)) != 0 ||
      gSystemCalls.fsync(w->file) != 0) {
    Fail(w);
    Finish(w);
    return false;
  }
  const int file = w->file;
  w->file = -1;
  if (gSystemCalls.close(file) != 0) Fail(w);
  Finish(w);
  return w->error == 0;
}

}  // namespace

bool BeginSafeWrite(const char* path, SafeWrite* w) {
  WaitForRelease();
  *w = SafeWrite{};
  errno = 0;
  if (path == nullptr || *path == '\0') {
    w->error = ENOENT;
    return false;
  }
  std::string target;
  if (!ResolveLinks(path, &target)) return Fail(w);
  w->name = BaseOf(target);
  if (!OpenFolder(DirectoryOf(target), w)) return Fail(w);

  struct stat old;
  int oldFile = -1;
  if (gSystemCalls.fstatat(w->folder, w->name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(old.st_mode)) {  // never write over a device, FIFO or folder
      errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
      Fail(w);
      Finish(w);
      return false;
    }
    // The old file must be writable, as the old way of saving asked; the
    // descriptor serves a write in place.
    oldFile = gSystemCalls.openat(w->folder, w->name.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY, 0);
    struct stat opened;
    if (oldFile < 0 || gSystemCalls.fstat(oldFile, &opened) != 0 || opened.st_ino != old.st_ino ||
        opened.st_dev != old.st_dev) {
      Fail(w);
      CloseQuietly(&oldFile);
      Finish(w);
      return false;
    }
    w->hadOld = true;
  } else if (errno != ENOENT) {
    Fail(w);
    Finish(w);
    return false;
  }

  bool inPlace = w->hadOld && old.st_nlink > 1;
  if (!inPlace) {
    w->file = gSystemCalls.openat(w->folder, ".", O_TMPFILE | O_WRONLY, 0600);
    w->anonymous = w->file >= 0;
    if (w->file < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
      w->file = CreateNamedTemporary(w->folder, &w->temporary);
      if (w->file < 0) w->temporary.clear();
    }
    if (w->file < 0) {
      // A folder the user cannot write still lets a writable file be saved;
      // any other failure (no room for one more file, say) is not worked
      // round by risking the old file.
      if (!w->hadOld || (errno != EACCES && errno != EPERM)) {
        Fail(w);
        Finish(w);
        return false;
      }
      inPlace = true;
    } else {
      const bool kept = w->hadOld ? KeepOwnerAndMode(w->file, old)
                                  : gSystemCalls.fchmod(w->file, DefaultMode()) == 0;
      if (!kept) {
        if (!w->hadOld) {
          Fail(w);
          UnlinkTemporary(w);
          Finish(w);
          return false;
        }
        UnlinkTemporary(w);
        CloseQuietly(&w->file);
        w->anonymous = false;
        inPlace = true;
      }
    }
  }
  if (inPlace) {
    w->inPlace = true;
    w->file = oldFile;
    const int flags = gSystemCalls.fcntl(w->file, F_GETFL, 0);
    if (flags < 0 || gSystemCalls.fcntl(w->file, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      Fail(w);
      Finish(w);
      return false;
    }
  } else {
    w->oldFile = oldFile;
  }
  return true;
}

bool SafeWriteReserve(SafeWrite* w, std::uint64_t bytes) {
  if (w->error != 0 || w->file < 0) return false;
  if (bytes == 0) return true;
  // The size stays: a write in place that fails later must not have grown.
  if (gSystemCalls.fallocate(w->file, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0) return true;
  if (errno == EOPNOTSUPP || errno == ENOSYS) return true;
  return Fail(w);
}

bool SafeWriteBytes(SafeWrite* w, const void* bytes, std::size_t count) {
  if (w->error != 0 || w->file < 0) return false;
  const auto* in = static_cast<const char*>(bytes);
  while (count > 0) {
    ssize_t n = gSystemCalls.write(w->file, in, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(w);
    }
    if (n == 0) {  // a full disk that says nothing
      errno = ENOSPC;
      return Fail(w);
    }
    in += n;
    count -= static_cast<std::size_t>(n);
    w->written += static_cast<std::uint64_t>(n);
  }
  if (w->written - w->writebackFrom >= kWritebackBytes) {
    // Only a start: whether the bytes are on the disk is the sync's to say.
    gSystemCalls.sync_file_range(w->file, static_cast<off_t>(w->writebackFrom),
                                 static_cast<off_t>(w->written - w->writebackFrom), SYNC_FILE_RANGE_WRITE);
    w->writebackFrom = w->written;
  }
  return true;
}

bool CommitSafeWrite(SafeWrite* w) {
  if (w->file < 0 && w->error == 0) w->error = EBADF;
  if (w->error != 0) {
    AbortSafeWrite(w);
    return false;
  }
  if (w->inPlace) return CommitInPlace(w);
  bool linkedAsTarget = false;  // a new file that took its name at once

  if (gSystemCalls.fsync(w->file) != 0) {
    Fail(w);
    AbortSafeWrite(w);
    return false;
  }
  if (w->anonymous) {
    // A new file takes its name at once; over an old one the name is a
    // temporary one, since a link cannot replace a file.
    if (!w->hadOld && LinkAnonymous(w->file, w->folder, w->name.c_str())) {
      w->anonymous = false;
      linkedAsTarget = true;
    } else {
      if ((w->hadOld || errno == EEXIST) &&
          UnderRandomName(&w->temporary, [w](const char* candidate) {
            return LinkAnonymous(w->file, w->folder, candidate);
          })) {
        w->anonymous = false;
      }
      if (w->anonymous) {
        w->temporary.clear();
        Fail(w);
        AbortSafeWrite(w);
        return false;
      }
    }
  }
  if (!w->temporary.empty() && !StillOurs(w->folder, w->temporary, w->file)) {
    // Never moved over the target; removing the name touches no file a
    // link there points to.
    Fail(w);
    AbortSafeWrite(w);
    return false;
  }
  const int file = w->file;
  w->file = -1;
  if (gSystemCalls.close(file) != 0) {
    Fail(w);
    // Where no file stood, none is left.
    if (linkedAsTarget) gSystemCalls.unlinkat(w->folder, w->name.c_str(), 0);
    AbortSafeWrite(w);
    return false;
  }
  if (!w->temporary.empty()) {
    if (gSystemCalls.renameat(w->folder, w->temporary.c_str(), w->folder, w->name.c_str()) != 0) {
      Fail(w);
      AbortSafeWrite(w);
      return false;
    }
    w->temporary.clear();
  }
  if (w->folderSyncable && gSystemCalls.fsync(w->folder) != 0) Fail(w);
  ReleaseReplaced(&w->oldFile);
  Finish(w);
  return w->error == 0;
}

void AbortSafeWrite(SafeWrite* w) {
  if (!w->inPlace) UnlinkTemporary(w);
  Finish(w);
}

void WaitForReplacedFiles() { WaitForRelease(); }

void ReleaseReplacedFilesInHelper(bool on) { gReleaseInHelper = on; }

const char* SafeWriteReason(const SafeWrite& w) { return std::strerror(w.error != 0 ? w.error : EIO); }

bool WriteWholeFile(const char* path, const void* bytes, std::size_t count, int* error) {
  SafeWrite w;
  bool ok = BeginSafeWrite(path, &w);
  if (ok) {
    SafeWriteReserve(&w, count);
    SafeWriteBytes(&w, bytes, count);
    ok = CommitSafeWrite(&w);
  }
  if (error != nullptr) *error = w.error;
  return ok;
}
