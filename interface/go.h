// The go command: its parameters, the time allocation and the best-move report.
#pragma once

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

// Resets the search records and writes the depth and time limits of params into SearchInput,
// taking the options "Search Depth", "Search Time" and "Ponder" into account.
void go_set_limits(const go_params_t &params);

// Handles one go command line: reads it, sets the limits, searches and reports the best move
// unless the search was started for pondering or as an infinite one.
void parse_go(const char *line);

// Prints the final info lines and the bestmove line of the last search. It reads only the
// search's result records, so it can run long after the search (on stop or ponderhit).
void report_best_move();
