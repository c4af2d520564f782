// The bytes of an ODWELLS.MAT built field by field, so that a test can make
// good files and also the damaged headers the loader must refuse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DwellFileFields {
  std::uint32_t headerSize = 20;
  std::uint32_t height = 0;
  std::uint32_t width = 0;
  std::uint32_t reserved = 0;
  std::string title;
  std::vector<std::int32_t> stored;  // columns left to right, each top row first
};

// Little-endian header words, the title's bytes, then the stored values.
std::vector<std::uint8_t> DwellFileBytes(const DwellFileFields& fields);
// The same for a good file, as text: the values in stored order (column by
// column, each from the top row down).
std::string DwellFileBytes(std::uint32_t width, std::uint32_t height, const std::string& title,
                           const std::vector<std::int32_t>& storedValues);
