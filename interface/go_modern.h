// The clock budget of the modern search (Engine Mode "Modern"). Its soft limit is a base that
// the search scales by the stability of its iterations (search/modern_time.h); the hard limit
// keeps well inside the clock.
#pragma once

#include "interface/go.h"

// The budget from the own clock `time`, the increment `inc` (seconds, >= 0), the moves to go
// (-1 when absent), whether the engine may ponder, and the overhead kept for the GUI (seconds).
go_budget_t go_modern_budget(double time, double inc, int movestogo, bool ponder, double overhead);
