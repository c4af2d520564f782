/*
 * Converts fractions to 16-bit thousandths and back.
 */
#include "model/thousandths.h"

#include "model/extended.h"
#include "model/integer_indefinite.h"

std::int16_t Thousandths(float fraction) {
  // Truncation means 0.9996 gives 999, not 1000.
  return TruncateOrIndefinite<std::int16_t>(static_cast<Extended>(fraction) * Extended{1000.0f});
}

float FractionOfThousandths(std::int16_t thousandths) {
  return static_cast<float>(thousandths * 0.001);
}
