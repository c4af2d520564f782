/*
 * Reads the numbers a boundary line begins with, a fraction and then 16-bit integers, and finds
 * how many decimals a fraction needs when written. Both go through ParseFraction, so the decimals
 * are tested with the same parser that reads the line.
 */
#include "model/boundary_line.h"

#include <cstdio>
#include <cstdlib>

#include "model/c_numeric_locale.h"

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign and decimal digits; the value is kept modulo 2^16, which
// gives the low 16 bits of a number of any length without overflow.
bool ParseInteger16(const char** cursor, std::int16_t* value) {
  const char* p = *cursor;
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  if (!IsDigit(*p)) return false;
  std::uint16_t magnitude = 0;
  // 65537 ends as 1, and 40000 as -25536 once it is stored signed.
  for (; IsDigit(*p); ++p) magnitude = static_cast<std::uint16_t>(magnitude * 10u + (*p - '0'));
  if (negative) magnitude = static_cast<std::uint16_t>(0u - magnitude);
  *value = static_cast<std::int16_t>(magnitude);
  *cursor = p;
  return true;
}

}  // namespace

float ParseFraction(const char* text, char** end) {
  locale_t c = CNumericLocale();
  return c != static_cast<locale_t>(0) ? strtof_l(text, end, c) : std::strtof(text, end);
}

int ScanBoundaryLine(const char* text, ScannedLine* line) {
  char* end = nullptr;
  line->fraction = ParseFraction(text, &end);
  if (end == text) return 0;
  const char* cursor = end;
  int count = 1;
  for (std::int16_t& integer : line->integers) {
    // A failed parse leaves the cursor and the integer alone, so count covers just the numbers
    // before it: "0.5 10 x" gives 2.
    if (!ParseInteger16(&cursor, &integer)) break;
    ++count;
  }
  return count;
}

// A fraction below 1 must not round up to 1 as text, or it would read back as a closing record.
// 0.9996 gives 1.00 and 1.000 first, so it gets 4 decimals.
int FractionDecimals(float fraction) {
  constexpr int kMost = 9;  // enough for the float just below 1.0
  if (!(fraction < 1.0f)) return 2;
  ScopedCNumeric cNumeric;
  for (int decimals = 2; decimals < kMost; ++decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(fraction));
    if (ParseFraction(text, nullptr) < 1.0f) return decimals;
  }
  return kMost;
}
