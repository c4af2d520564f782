/*
 * Compares boundaries field by field and turns the first mismatch into a test message.
 * FirstDifference does the comparing and returns an empty string for equal records; SameBoundary
 * and SameTable wrap its text in an assertion result, and AllZero goes through SameTable.
 */
#include "tests/support/table_expectations.h"

#include <bit>
#include <cstdint>

namespace {

std::string Text(const Rgb& color) {
  return "(" + std::to_string(color.red) + ", " + std::to_string(color.green) + ", " +
         std::to_string(color.blue) + ")";
}

std::string Text(float fraction) {
  return testing::PrintToString(fraction) + " (bits " +
         std::to_string(std::bit_cast<std::uint32_t>(fraction)) + ")";
}

std::string Text(std::int32_t number) { return std::to_string(number); }

// The first field that differs, as "field: actual, expected", or "".
std::string FirstDifference(const Boundary& a, const Boundary& e) {
  const auto differ = [](const char* name, const std::string& actual, const std::string& expected) {
    return std::string(name) + " is " + actual + ", expected " + expected;
  };
  // The checks stop at the first mismatch, so a message names one field even when several differ.
  // A field added to Boundary needs its own line here, or its differences pass unnoticed.
  if (a.threshold != e.threshold) return differ("threshold", Text(a.threshold), Text(e.threshold));
  if (std::bit_cast<std::uint32_t>(a.fraction) != std::bit_cast<std::uint32_t>(e.fraction)) {
    return differ("fraction", Text(a.fraction), Text(e.fraction));
  }
  if (!(a.rgbLo == e.rgbLo)) return differ("rgbLo", Text(a.rgbLo), Text(e.rgbLo));
  if (!(a.rgbHi == e.rgbHi)) return differ("rgbHi", Text(a.rgbHi), Text(e.rgbHi));
  if (a.stripe != e.stripe) return differ("stripe", Text(a.stripe), Text(e.stripe));
  if (!(a.altLo == e.altLo)) return differ("altLo", Text(a.altLo), Text(e.altLo));
  if (!(a.altHi == e.altHi)) return differ("altHi", Text(a.altHi), Text(e.altHi));
  return {};
}

}  // namespace

testing::AssertionResult SameBoundary(const Boundary& actual, const Boundary& expected) {
  const std::string difference = FirstDifference(actual, expected);
  if (difference.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the boundary's " << difference;
}

testing::AssertionResult SameTable(const BoundaryTable& actual, const BoundaryTable& expected) {
  // A wrong last is reported before the records are looked at.
  if (actual.last != expected.last) {
    return testing::AssertionFailure()
           << "last is " << actual.last << ", expected " << expected.last;
  }
  // The loop runs past last to the full capacity, so leftovers in records behind the closing one
  // count as a difference.
  for (int i = 0; i < kBoundaryCapacity; ++i) {
    const std::string difference = FirstDifference(actual.records[i], expected.records[i]);
    if (!difference.empty()) {
      return testing::AssertionFailure() << "record " << i << "'s " << difference;
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult AllZero(const BoundaryTable& table) {
  // The expected side is a value-initialized table, so last has to match it as well as the
  // records.
  return SameTable(table, BoundaryTable{});
}
