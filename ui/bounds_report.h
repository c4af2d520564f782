// A read of BOUNDS.QVL that stopped early, said in the window: the reader's
// standard-error line reaches no desktop user.
#pragma once

#include <string>

#include "model/boundary_file.h"

// The box's text for a report; empty when the read met nothing to say.
std::string BoundsReportText(const BoundsReadReport& report);
// Shows boundsReadReport in a box when it has something to say.
void ShowBoundsReport();
