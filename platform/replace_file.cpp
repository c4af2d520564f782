#include "platform/replace_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/syscalls.h"

namespace {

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
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *resolved = current;
      return true;
    }
    char link[PATH_MAX];
    ssize_t n = readlink(current.c_str(), link, sizeof link - 1);
    if (n < 0) return false;
    link[n] = '\0';
    std::string next(link);
    current = (next.empty() || next[0] == '/') ? next : DirectoryOf(current) + "/" + next;
  }
  return false;  // a loop of links
}

mode_t DefaultMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool BeginReplacement(const char* path, FileReplacement* r) {
  *r = FileReplacement{};
  if (path == nullptr || *path == '\0') return false;
  if (!ResolveLinks(path, &r->target)) return false;

  struct stat st;
  if (stat(r->target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return false;  // never write over a device, FIFO or folder
    int probe = gSystemCalls.open(r->target.c_str(), O_WRONLY | O_NONBLOCK, 0);
    if (probe < 0) return false;
    gSystemCalls.close(probe);
    r->hadOld = true;
    r->mode = st.st_mode & 07777;
    if (st.st_nlink > 1) {
      r->inPlace = true;
      r->writePath = r->target;
      return true;
    }
  } else {
    r->mode = DefaultMode();
  }

  std::random_device seed;
  std::mt19937 random(seed());
  std::string stem = DirectoryOf(r->target) + "/." + BaseOf(r->target) + ".";
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%06x.tmp", static_cast<unsigned>(random() & 0xFFFFFF));
    std::string candidate = stem + suffix;
    int fd = gSystemCalls.open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
      gSystemCalls.close(fd);
      r->writePath = candidate;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool CommitReplacement(FileReplacement* r) {
  if (r->inPlace) return true;
  if (gSystemCalls.chmod(r->writePath.c_str(), r->mode) != 0 ||
      gSystemCalls.rename(r->writePath.c_str(), r->target.c_str()) != 0) {
    gSystemCalls.unlink(r->writePath.c_str());
    return false;
  }
  return true;
}

void AbandonReplacement(FileReplacement* r) {
  if (!r->inPlace && !r->writePath.empty()) gSystemCalls.unlink(r->writePath.c_str());
}
