// Writes a dwell matrix file (ODWELLS.MAT): the 20-byte header, the title,
// then the values column by column, each column from the top row down.
#pragma once

#include <cstdint>
#include <string>

// values holds width x height values in that stored order. The file goes
// through the safe writer, so an old one stays until the new one is whole.
// On failure returns false with a reason (the operating system's) in *error.
bool WriteDwellFile(const char* path, std::uint32_t width, std::uint32_t height,
                    const std::string& title, const std::int32_t* values, std::string* error);
