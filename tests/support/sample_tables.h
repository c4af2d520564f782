// Boundary tables several tests start from.
#pragma once

#include "model/boundary_table.h"

// Fractions 0, 0.25, 0.5, 0.75, 1 on a picture of 1,000,000 pixels.
BoundaryTable FiveRecords();
