// The exact arithmetic of one color, shared by ColorOfDwell and the render
// pass so that both give the same bits: the stripe choice, the band
// parameter t in extended precision, and the truncated, wrapping channels.
#pragma once

#include <cstdint>
#include <type_traits>

#include "image/extended.h"
#include "model/boundary_table.h"

// Stripes count from value 0. Negative quotients have the parity of their
// absolute value, which the low bit gives in two's complement. Dividing by -1
// only flips the sign, so INT32_MIN by -1 (2147483648, which does not fit)
// takes the parity of INT32_MIN: even, and no trap.
inline bool InAlternateStripe(std::int32_t value, std::int16_t stripe) {
  const std::int32_t quotient = stripe == -1 ? value : value / stripe;
  return (quotient & 1) == 0;
}

// The band's width as a signed 32-bit difference, wrapping as two's complement.
inline std::int32_t BandDenominator(std::int32_t start, std::int32_t next) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(next) - static_cast<std::uint32_t>(start));
}

// A zero denominator gives t = 0, the start color of the gradient.
inline Extended BandParameter(std::int32_t value, std::int32_t start, std::int32_t denominator) {
  if (denominator == 0) return 0;
  const auto numerator = static_cast<Extended>(static_cast<std::int64_t>(value) - start);
  return numerator / static_cast<Extended>(denominator);
}

// x truncated toward zero. The plain conversion of an x87 value sets the
// rounding mode and back around its store, two control-word loads that are
// microcoded and whose cost swung by half a pass with where the linker
// placed them; SSE3's fisttp truncates by itself, to the same integer.
#if defined(__x86_64__) && !defined(__SSE3__)
inline const bool kTruncatesBySse3 = __builtin_cpu_supports("sse3");
#endif
inline std::int64_t Truncated(Extended x) {
#if defined(__x86_64__) && !defined(__SSE3__)
  if constexpr (std::is_same_v<Extended, long double>) {
    if (kTruncatesBySse3) {
      std::int64_t whole;
      asm("fisttpll %0" : "=m"(whole) : "t"(x) : "st");
      return whole;
    }
  }
#endif
  return static_cast<std::int64_t>(x);
}

// Truncated toward zero, then its low 8 bits; never clamped. |x| stays below
// 2^41, so the 64-bit conversion is always defined.
inline std::uint8_t BlendChannel(Extended t, std::uint8_t from, std::uint8_t to) {
  const Extended difference = static_cast<Extended>(static_cast<int>(to) - static_cast<int>(from));
  const Extended x = t * difference + static_cast<Extended>(from);
  return static_cast<std::uint8_t>(Truncated(x));
}

inline Rgb Blend(Extended t, Rgb from, Rgb to) {
  return {BlendChannel(t, from.red, to.red), BlendChannel(t, from.green, to.green),
          BlendChannel(t, from.blue, to.blue)};
}
