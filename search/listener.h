// What a running search tells the outside world. The search calls a listener at fixed points;
// the command loop's listener prints the protocol's info lines, bench and tests pass their own
// (the base class ignores everything), so the same search runs silently.
#pragma once

#include <cstdint>

#include "position/pv.h"

// Counters of the whole search so far.
struct search_progress_t {
  double elapsed;  // seconds since the search start
  int64_t nodes;
  double nodes_per_second;  // 0 when no time has passed
  double cpu_load;          // process CPU time / wall time, 0 to 1
  double hashfull;          // share of the table written by this search, 0 to 1
  int64_t tb_hits;          // positions found in the endgame tables
};

// One line of the report as printed. The rows of the iteration under way come first, sorted by
// value; the lines of the last complete iteration not yet searched again follow in their order.
struct search_report_t {
  int mate_moves;  // moves to mate, signed; 0 when not a mate score
  int depth;
  int max_height;
  int value;
  double time_ms;
  int64_t nodes;
  int64_t tb_hits;
  uint16_t pv[PvSize];  // NoMove-terminated
};

class search_listener_t {
 public:
  virtual ~search_listener_t() = default;
  // An iteration to depth starts.
  virtual void on_iteration_start(int /*depth*/) {}
  // The report's rows 0 .. count - 1 after a line changed; bound is that line's bound.
  virtual void on_lines(const search_report_t /*rows*/[], int /*count*/, int /*bound*/) {}
  // An iteration is complete; max_height is the greatest height reached.
  virtual void on_iteration_end(int /*depth*/, int /*max_height*/,
                                const search_progress_t & /*progress*/) {}
  // A root move starts (only once a second has passed); number counts from 1.
  virtual void on_current_move(int /*move*/, int /*number*/) {}
  // Once a second.
  virtual void on_progress(const search_progress_t & /*progress*/) {}
};
