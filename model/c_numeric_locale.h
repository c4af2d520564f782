// The "C" numeric conventions for the boundary file, whatever locale the user
// runs in: a point before the decimals, never a comma.
#pragma once

#include <clocale>
#include <locale.h>

// A locale with "C" conventions, made once; null only when it cannot be made.
locale_t CNumericLocale();

// While alive, this thread formats numbers with "C" conventions.
struct ScopedCNumeric {
  ScopedCNumeric();
  ~ScopedCNumeric();
  ScopedCNumeric(const ScopedCNumeric&) = delete;
  ScopedCNumeric& operator=(const ScopedCNumeric&) = delete;
  locale_t previous;
};
