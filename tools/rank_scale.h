// Puts escape counts on the picture's pixel-count scale, so that a boundary's
// fraction of the pixel count means that share of the picture.
#pragma once

#include <cstddef>
#include <cstdint>

// Replaces every count above 0 by its rank: 1 + the number of values above 0
// that are smaller. Equal counts share a rank; 0 (inside the set) stays 0.
// Negative values are not escape counts and are left as they are. count is
// at most INT32_MAX, so that every rank fits a dwell value.
void RankScale(std::int32_t* values, std::size_t count);
