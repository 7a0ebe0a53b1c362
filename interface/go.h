// The go command: its parameters and the time allocation.
#pragma once

#include "interface/option.h"
#include "position/board.h"
#include "position/list.h"
#include "search/search.h"

// Move tokens a searchmoves list keeps: more than any position has legal moves.
constexpr int GoSearchMovesMax = ListCapacity;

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
  int64_t nodes;  // -1 when absent; a negative value given counts as 0
  bool infinite;
  bool ponder;
  bool perft;  // "go perft N": a perft count of depth `depth`, no search
  // The tokens after "searchmoves" that have the shape of a move, up to the next parameter
  // name; their legality is checked against the position by go_limits.
  int searchmove_count;
  char searchmoves[GoSearchMovesMax][6];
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
// the moves to go as given (-1 when absent), whether the engine may ponder, and the overhead
// (seconds, >= 0) that the clock keeps for the pipes and the GUI ("Move Overhead").
go_budget_t go_clock_budget(double time, double inc, int movestogo, bool ponder, double overhead);

// The limits of params for the board's side to move: depth, time (taking the options "Search
// Depth", "Search Time", "Ponder" and "Move Overhead" into account), nodes, and the root moves:
// the searchmoves that are legal on the board (none when none of them is).
search_limits_t go_limits(const option_values_t &options, const go_params_t &params,
                          const board_t *board);

// A ponder or infinite go: no limit ends its search before stop or ponderhit (the limits apply
// after ponderhit), and its best move waits for one of them.
bool go_until_stop(const go_params_t &params);
