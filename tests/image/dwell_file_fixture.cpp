/*
 * Writes and reads whole files as byte vectors for the image tests, and clears the global picture
 * between loads.
 */
#include "tests/image/dwell_file_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "image/picture.h"

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open makes the write fail too, so one check covers both.
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void ResetPicture() {
  // Release comes first, since the memset wipes the block pointers.
  ReleasePicture();
  std::memset(&picture, 0, sizeof picture);
}
