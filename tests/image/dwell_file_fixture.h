// Test fixtures for the image tests: a scratch folder, dwell matrix files
// built byte by byte, and the picture put back to its start state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/dwell_file_bytes.h"

struct ScratchFolder {
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string File(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// Gives back whatever the picture holds and zeroes every field.
void ResetPicture();
