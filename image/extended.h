// The floating-point format of the color arithmetic: the same extended format
// (64-bit significand, double where the compiler lacks it) that the model
// places thresholds with.
#pragma once

#include "model/extended.h"
