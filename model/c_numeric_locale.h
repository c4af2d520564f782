// The "C" numeric conventions for the boundary file and the editor's labels,
// whatever locale the user runs in: a point before the decimals, never a
// comma. The one way our code reads and writes numbers in "C"; the window
// layer's start-up only undoes what Qt does to the process's locale.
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
