// The award routine of the reorganisation: the award heads with their lots, titles and positions
// (each followed by its "X" text), the bidders and the bidders' prices of the positions copied,
// as one set of four files. Positions without a logical number are left out.
#pragma once

#include "maintenance/core/ReorgProjects.h"

namespace maintenance {

// The same switches and hooks as the project routine; the chain switches are not read.
using TAwardRoutine = TProjectRoutine;

// True when the set took the data files' place.
bool ReorganiseAwards(const TAwardRoutine& routine);

}  // namespace maintenance
