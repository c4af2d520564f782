#include "tools/dwell_file_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/replace_file.h"

namespace {

void PutWord(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool WriteAll(HFILE file, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    UINT piece = static_cast<UINT>(std::min<std::size_t>(count, 1u << 24));
    UINT written = win::_lwrite(file, bytes, piece);
    if (written == win::kFileError || written == 0) return false;
    bytes += written;
    count -= written;
  }
  return true;
}

}  // namespace

bool WriteDwellFile(const char* path, std::uint32_t width, std::uint32_t height,
                    const std::string& title, const std::int32_t* values, std::string* error) {
  if (width > 0xFFFF || height > 0xFFFF) {
    *error = "width and height must be at most 65535";
    return false;
  }
  FileReplacement replacement;
  if (!BeginReplacement(path, &replacement)) {
    *error = std::string("cannot create ") + path;
    return false;
  }
  HFILE file = win::_lcreat(replacement.writePath.c_str(), 0);
  if (file == HFILE_ERROR) {
    AbandonReplacement(&replacement);
    *error = std::string("cannot create ") + path;
    return false;
  }

  std::uint8_t header[20];
  PutWord(header + 0, 20);
  PutWord(header + 4, height);
  PutWord(header + 8, width);
  PutWord(header + 12, 0);
  PutWord(header + 16, static_cast<std::uint32_t>(title.size()));
  bool ok = WriteAll(file, header, sizeof header) &&
            WriteAll(file, reinterpret_cast<const std::uint8_t*>(title.data()), title.size());

  // Values go out little-endian in slices, so a big matrix needs no second copy.
  std::vector<std::uint8_t> slice;
  const std::size_t total = static_cast<std::size_t>(width) * height;
  const std::size_t perSlice = 1 << 18;
  for (std::size_t start = 0; ok && start < total; start += perSlice) {
    std::size_t n = std::min(perSlice, total - start);
    slice.resize(n * 4);
    for (std::size_t i = 0; i < n; ++i)
      PutWord(slice.data() + 4 * i, static_cast<std::uint32_t>(values[start + i]));
    ok = WriteAll(file, slice.data(), slice.size());
  }

  bool closed = win::_lclose(file) == 0;
  if (!ok || !closed) {
    AbandonReplacement(&replacement);
    *error = std::string("cannot write ") + path;
    return false;
  }
  if (!CommitReplacement(&replacement)) {
    *error = std::string("cannot replace ") + path;
    return false;
  }
  return true;
}
