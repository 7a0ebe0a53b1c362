// The go command: its parameters and the time allocation.
#pragma once

#include "search/search.h"

// The parameters of one go line. Times are in seconds; a clock, increment or movetime that the
// line does not give holds GoAbsent, a count that it does not give holds -1.
struct go_params_t {
  double wtime;
  double btime;
  double winc;
  double binc;
  double movetime;
  int movestogo;
  int depth;
  int mate;
  bool infinite;
  bool ponder;
};

// Marks a time parameter missing from the go line. Times that are given are never negative.
constexpr double GoAbsent = -1.0;

// The two time limits of a search, in seconds since its start.
struct go_budget_t {
  double soft;  // stop at or after this when the result is stable
  double hard;  // never search longer than this
};

// Reads a go line into params. A parameter name that needs a value but ends the line is fatal.
void go_read_params(const char *line, go_params_t *params);

// The budget for one move from the own clock `time`, the increment `inc` (both seconds, >= 0),
// the moves to go as given (-1 when absent) and whether the engine may ponder.
go_budget_t go_clock_budget(double time, double inc, int movestogo, bool ponder);

// The depth and time limits of params for the side to move, taking the options "Search Depth",
// "Search Time" and "Ponder" into account.
search_limits_t go_limits(const go_params_t &params, int side);

// A ponder or infinite go: no limit ends its search before stop or ponderhit (the limits apply
// after ponderhit), and its best move waits for one of them.
bool go_until_stop(const go_params_t &params);
