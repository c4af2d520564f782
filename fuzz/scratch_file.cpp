#include "fuzz/scratch_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Never destroyed, so the removal at exit can still name it.
const std::string& ScratchFolder() {
  static const std::string& folder = *[] {
    // Memory-backed where there is such a folder: every save syncs, and on
    // a disk the syncs would take most of the fuzzing time.
    const char* base = std::getenv("TMPDIR");
    std::error_code error;
    const char* fallback = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base && *base ? base : fallback) + "/quorvel-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return new std::string(pattern);
  }();
  return folder;
}

}  // namespace

std::string ScratchPath(const char* name) { return ScratchFolder() + "/" + name; }

std::string WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::string path = ScratchPath(name);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || (size != 0 && std::fwrite(data, 1, size, file) != size) ||
      std::fclose(file) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
  return path;
}

std::string ReadWholeFile(const std::string& path) {
  std::string text;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return text;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
  std::fclose(file);
  return text;
}

void FuzzFailure(const char* file, int line, const char* condition) {
  std::fprintf(stderr, "%s:%d: expectation broken: %s\n", file, line, condition);
  std::abort();
}
