// The search context: everything one search thread owns while it searches, passed by pointer to
// every search function. What threads share is reached through `shared` only.
#pragma once

#include <cstdint>
#include <mutex>

#include "eval/eval.h"
#include "position/board.h"
#include "position/list.h"
#include "search/listener.h"
#include "search/report.h"
#include "search/search_settings.h"
#include "search/sort.h"
#include "search/types.h"
#include "util/util.h"

// The root moves and the stability state of the iterations.
struct search_root_t {
  list_t root_list;  // the root moves in the order of the last root search's scores
  int iteration_depth;
  int current_move;
  int current_index;
  int previous_value;    // best value of the last completed root search
  bool fail_low_now;     // this iteration dropped 50 or more below previous_value
  bool fail_low_before;  // fail_low_now as it stood at the end of the previous root search
  bool easy_move;        // the first iteration's best move led the second by 150 or more
  bool stop_pending;     // a limit has been reached: stop as soon as allowed
  bool stop_owed;        // an iteration end while pondering found the time rules met
};

// Per height, written by the root, alpha-beta and quiescence searches.
struct search_stack_t {
  int move_tried;       // the move now searched at this height
  int raising_move;     // the last move that raised alpha here
  bool searched_short;  // the move now searched here is searched one ply short
};

// The state of one search: the limits it was given, what it derives from its settings, its
// root, lines, counters and clock readings. Reset by value at every search start (search_clear).
struct search_state_t {
  search_limits_t limits{};
  int multipv_last = 0;  // index of the last line searched, 0 to MultiPVMax - 1

  // Derived from the settings and the root at the search start.
  int history_limit = 0;         // success ratio out of 16384 below which a quiet move is reduced
  int qs_check_depth_limit = 0;  // quiet checks at quiescence nodes of at least this check depth
  int tb_men = 0;                // table probes in the search of positions of at most this many men
  bool tb_root_scores = false;   // the root moves score by their distance to zero
  // A drawn root in the tables (a cursed win or blessed loss under the fifty-move rule
  // included): every line is reported with the tables' score, tb_root_value; the search still
  // chooses among the drawing moves by its own values.
  bool tb_root_drawn = false;
  int tb_root_value = 0;

  search_root_t root{};
  search_best_t best[MultiPVMax]{};
  search_best_t completed{};  // line 0 of the last iteration this thread completed (depth 0: none)
  search_counters_t count;

  int poll_countdown = SearchPollInterval;  // nodes left until the next poll
  int poll_interval = SearchPollInterval;
  bool abort_allowed = false;      // set once the first root search of a go has completed
  bool line_reported = false;      // a line with a score has been reported (a node limit waits)
  int64_t nodes_in_budget = 0;     // of count.nodes, how many are in shared->node_spent
  int max_height = 0;              // greatest height reached (seldepth)
  int extension_height_limit = 0;  // no extension at or beyond this height
  int multipv_index = 0;           // 0-based line now being searched
  double elapsed = 0.0;            // seconds since the search start
  double nodes_per_second = 0.0;   // 0 when no time has passed
  double cpu_load = 0.0;           // process CPU time / wall time, 0 to 1
};

struct modern_state_t;  // search/modern_state.h: the modern search's own tables and stack

struct search_context_t : search_state_t {
  // What this search was asked.
  search_shared_t *shared = nullptr;
  search_listener_t *listener = nullptr;
  int thread_index = 0;  // 0 for the main thread, which owns the limits and reports
  board_t root_board;    // the position searched
  search_settings_t settings{};

  // The working state, kept from one search to the next where the search does not reset it.
  board_t board;  // working copy of the root board, changed by the search
  search_stack_t stack[SearchHeightMax];
  sort_tables_t sort;
  eval_context_t eval;          // the evaluation's caches and the score of a draw
  search_report_book_t report;  // kept by the main thread only

  my_timer_t timer;              // started at the search start
  search_published_t published;  // count as of this thread's last poll
  // A helper's completed line as of its last iteration end, for the main thread, which picks
  // the result while the helpers may still be stopping.
  std::mutex completed_mutex;
  search_best_t completed_published{};

  // The modern search's histories and stack, owned by the context (Engine Mode "Modern").
  modern_state_t *modern = nullptr;
};

// A running search is abandoned by throwing search_abort_t from the poll; the driver catches
// it. Search frames own nothing, so unwinding them is free.
struct search_abort_t {};

// The score of a draw (the contempt), for the side to move.
inline int search_draw_value(const search_context_t *ctx) { return ctx->eval.draw_value; }

// Resets the per-search state (limits, root state, lines, counters, report) of ctx.
void search_clear(search_context_t *ctx);
