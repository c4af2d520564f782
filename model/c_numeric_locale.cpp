#include "model/c_numeric_locale.h"

locale_t CNumericLocale() {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return cLocale;
}

// uselocale with a null argument only asks, so a missing locale changes nothing.
ScopedCNumeric::ScopedCNumeric() : previous(uselocale(CNumericLocale())) {}

ScopedCNumeric::~ScopedCNumeric() {
  if (CNumericLocale() != static_cast<locale_t>(0)) uselocale(previous);
}
