// Test fixtures for the image tests: a scratch folder, dwell matrix files
// built byte by byte, and the picture put back to its start state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScratchFolder {
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string File(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

struct DwellFileSpec {
  std::uint32_t headerSize = 20;
  std::uint32_t height = 0;
  std::uint32_t width = 0;
  std::uint32_t reserved = 0;
  std::string title;
  std::vector<std::int32_t> stored;  // columns left to right, each top row first
};

std::vector<std::uint8_t> DwellFileBytes(const DwellFileSpec& spec);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// Gives back whatever the picture holds and zeroes every field.
void ResetPicture();
