// The floating-point format of the color arithmetic: the 64-bit-significand
// extended format where the compiler has it, double precision elsewhere.
#pragma once

#include <cfloat>

#if LDBL_MANT_DIG == 64
using Extended = long double;
#else
using Extended = double;
#endif
