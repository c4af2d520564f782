/*
 * Serializes a matrix of 32-bit values behind a fixed header and a title, with every number stored
 * low byte first whatever the machine. All output goes through one SafeWrite: begin, reserve the
 * full size, write header, title and values in that order, then commit. Once a step fails, ok
 * stops the later writes, and a failed begin or commit is reported through the reason held in that
 * same SafeWrite.
 */
#include "tools/dwell_file_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/replace_file.h"

namespace {

void PutWord(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string Reason(const char* what, const char* path, const SafeWrite& file) {
  return std::string(what) + " " + path + ": " + SafeWriteReason(file);
}

}  // namespace

bool WriteDwellFile(const char* path, std::uint32_t width, std::uint32_t height,
                    const std::string& title, const std::int32_t* values, std::string* error) {
  if (width > 0xFFFF || height > 0xFFFF) {
    *error = "width and height must be at most 65535";
    return false;
  }
  SafeWrite file;
  if (!BeginSafeWrite(path, &file)) {
    *error = Reason("cannot create", path, file);
    return false;
  }

  std::uint8_t header[20];
  PutWord(header + 0, 20);
  // Height comes before width here, the reverse of the parameter order.
  PutWord(header + 4, height);
  PutWord(header + 8, width);
  PutWord(header + 12, 0);
  PutWord(header + 16, static_cast<std::uint32_t>(title.size()));
  // The sum is done in 64 bits because the largest allowed picture, 65535 x 65535, needs
  // 17179344900 bytes for its values alone.
  const std::uint64_t fileBytes =
      sizeof header + title.size() + std::uint64_t{width} * height * sizeof(std::int32_t);
  bool ok = SafeWriteReserve(&file, fileBytes) && SafeWriteBytes(&file, header, sizeof header) &&
            SafeWriteBytes(&file, reinterpret_cast<const std::uint8_t*>(title.data()), title.size());

  // Values go out little-endian in slices, so a big matrix needs no second copy.
  std::vector<std::uint8_t> slice;
  const std::size_t total = static_cast<std::size_t>(width) * height;
  // 262144 values make a 1 MiB slice; the last one is shorter when total is not a multiple of
  // that.
  const std::size_t perSlice = 1 << 18;
  for (std::size_t start = 0; ok && start < total; start += perSlice) {
    std::size_t n = std::min(perSlice, total - start);
    slice.resize(n * 4);
    for (std::size_t i = 0; i < n; ++i)
      PutWord(slice.data() + 4 * i, static_cast<std::uint32_t>(values[start + i]));
    ok = SafeWriteBytes(&file, slice.data(), slice.size());
  }

  if (!CommitSafeWrite(&file)) {
    *error = Reason("cannot write", path, file);
    return false;
  }
  return true;
}
