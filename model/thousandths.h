// Fractions as whole thousandths, the unit in which Inc, Dec and the gradient
// view's drags store a boundary.
#pragma once

#include <cstdint>

// trunc(fraction * 1000), the product exact; out of 16-bit range gives -32768.
std::int16_t Thousandths(float fraction);
// k * 0.001 rounded to the nearest float; reading it back can give k - 1.
float FractionOfThousandths(std::int16_t thousandths);
