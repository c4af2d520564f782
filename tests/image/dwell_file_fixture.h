// Test fixtures for the image tests: whole files as bytes, and the picture
// put back to its start state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/dwell_file_bytes.h"
#include "tests/support/scratch_folder.h"

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// Gives back whatever the picture holds and zeroes every field.
void ResetPicture();
