// Floating-point to integer conversion that truncates toward zero and, for a
// value the target cannot hold (or NaN), gives the most negative value of the
// target width, as the x87 unit's integer-indefinite result does.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "model/extended.h"

template <typename Integer>
constexpr Integer TruncateOrIndefinite(Extended value) {
  constexpr Extended kLow = static_cast<Extended>(std::numeric_limits<Integer>::min());
  // max + 1 is a power of two, so exact in any binary format.
  constexpr Extended kHighExclusive =
      static_cast<Extended>(std::numeric_limits<Integer>::max()) + 1;
  // Comparisons with NaN are false, so NaN lands on the indefinite value too.
  if (!(value > kLow - 1 && value < kHighExclusive)) return std::numeric_limits<Integer>::min();
  return static_cast<Integer>(value);
}
