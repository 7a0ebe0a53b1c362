// The search context: everything one search thread owns while it searches, passed by pointer to
// every search function. What threads share is reached through `shared` only.
#pragma once

#include <atomic>
#include <cstdint>

#include "eval/eval.h"
#include "position/board.h"
#include "position/list.h"
#include "search/search.h"
#include "search/sort.h"
#include "util/util.h"

// The search parameters, derived from the settings at every search start.
struct search_param_t {
  bool null_move_disabled;
  bool null_move_unconditional;  // no static-evaluation test before the null move
  int null_move_reduction;
  bool verification_disabled;
  bool verification_unconditional;  // verify everywhere, not only in endgames
  int verification_reduction;
  bool rebel_reductions;
  bool history_pruning;
  int history_threshold;  // success ratio out of 16384 below which a quiet move is reduced
  bool history_research_on_beta;
  bool futility_pruning;
  bool quick_futility_eval;
  int futility_margin;
  int extended_futility_margin;
  bool delta_pruning;
  int delta_margin;
  int qs_check_depth_limit;  // quiet checks at quiescence nodes of at least this check depth
  int tb_men;                // table probes in the search of positions of at most this many men
  int tb_probe_depth;
  bool tb_50_move_rule;
  bool tb_root_scores;  // the root moves score by their distance to zero (a won or lost root)
  bool modern;          // Engine Mode "Modern": search/modern.cpp searches the root lines
};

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
};

// Per height, written by the root, alpha-beta and quiescence searches.
struct search_stack_t {
  int move_tried;       // the move now searched at this height
  int raising_move;     // the last move that raised alpha here
  bool searched_short;  // the move now searched here is searched one ply short
};

struct modern_state_t;  // search/modern.h: the modern search's own tables and stack

struct search_context_t {
  // What this search was asked.
  search_shared_t *shared;
  search_listener_t *listener;
  int thread_index;    // 0 for the main thread, which owns the limits and reports
  board_t root_board;  // the position searched
  search_limits_t limits;
  search_param_t param;
  int draw_value;    // the score of a draw (the contempt)
  int multipv_last;  // index of the last line searched, 0 to MultiPVMax - 1

  // The working state.
  board_t board;  // working copy of the root board, changed by the search
  search_root_t root;
  search_stack_t stack[SearchHeightMax];
  search_best_t best[MultiPVMax];
  search_report_t report[MultiPVMax];
  int report_line[MultiPVMax];                  // the line each row of the report shows
  search_report_t line_row[MultiPVMax];         // the latest row of each line
  search_report_t complete_report[MultiPVMax];  // the report at the end of the last iteration
  int complete_line[MultiPVMax];
  int complete_count;  // rows in complete_report; 0 before the first iteration ends
  sort_tables_t sort;
  eval_context_t eval;

  // Counters, clock and polling.
  my_timer_t timer;  // started at the search start
  int64_t nodes;
  int64_t trans_fresh;  // table entries this search stamped first
  int64_t tb_hits;      // endgame-table probes that found the position
  // nodes, trans_fresh and tb_hits as of this thread's last poll, for the main thread's totals
  std::atomic<int64_t> nodes_published;
  std::atomic<int64_t> trans_fresh_published;
  std::atomic<int64_t> tb_hits_published;
  int poll_countdown;  // nodes left until the next poll
  int poll_interval;
  bool abort_allowed;          // set once the first root search of a go has completed
  int max_height;              // greatest height reached (seldepth)
  int extension_height_limit;  // no extension at or beyond this height
  int multipv_index;           // 0-based line now being searched
  double elapsed;              // seconds since the search start
  double nodes_per_second;     // 0 when no time has passed
  double cpu_load;             // process CPU time / wall time, 0 to 1
  double last_report_time;     // seconds, time of the last periodic report

  // The line 0 of the last iteration this thread completed (depth 0: none yet).
  search_best_t completed;

  // The modern search's histories and stack, owned by the context (Engine Mode "Modern").
  modern_state_t *modern = nullptr;
};

// A running search is abandoned by throwing search_abort_t from the poll; search_run catches
// it. Search frames own nothing, so unwinding them is free.
struct search_abort_t {};

// The poll, every poll_interval nodes (and on the node limit): the periodic report, the
// shared flags and the limits; may abort the search by throwing search_abort_t.
void search_check(search_context_t *ctx);

// Counts a node and polls when the countdown runs out.
inline void search_count_node(search_context_t *ctx) {
  ctx->nodes++;
  ctx->poll_countdown--;
  if (ctx->poll_countdown <= 0) {
    ctx->poll_countdown += ctx->poll_interval;
    search_check(ctx);  // may abort the search
  }
}
// A root move starts: reported once a second has passed.
void search_update_root(search_context_t *ctx);
// The line ctx->multipv_index has a new result in ctx->best: the report's rows and the
// stability state follow it.
void search_update_best(search_context_t *ctx);
void search_update_current(search_context_t *ctx);
// The report row of a line as the main thread ctx would print it now, with the given node count.
search_report_t search_report_row(const search_context_t *ctx, const search_best_t &line,
                                  int64_t nodes, int64_t tb_hits);
// The result of the thread's search: the line the last report shows first, its counters.
void search_result_of(const search_context_t *ctx, search_result_t *result);
// Resets the per-search state (limits, root state, best line, counters) of ctx.
void search_clear(search_context_t *ctx);
// The first step of a thread's search: ctx cleared and given the position, the limits, the
// parameters derived from the settings, the shared state and the listener (null: a silent one).
void search_setup(search_context_t *ctx, const board_t *position, const search_limits_t &limits,
                  const search_settings_t &settings, search_shared_t *shared,
                  search_listener_t *listener, int thread_index = 0);
// A new search in the table: its date advances and its endgame mode follows the position. Once
// per go, before any thread probes, and only when the position has a legal move.
void search_table_begin(trans *table, const board_t *position);
// One thread's iterative deepening, for a search whose table has begun. The main thread
// (index 0) follows the limits and reports; a helper searches every line-0 iteration its index
// does not skip, without limits, until shared->helpers_stop or quit.
void search_thread(search_context_t *ctx, int thread_index, const board_t *position,
                   const search_limits_t &limits, const search_settings_t &settings,
                   search_shared_t *shared, search_listener_t *listener);
// The nodes of every thread of the search, the others' as of their last poll.
int64_t search_total_nodes(const search_context_t *ctx);
// The table entries stamped by every thread, the others' as of their last poll.
int64_t search_total_fresh(const search_context_t *ctx);
// The endgame-table hits of every thread, the others' as of their last poll.
int64_t search_total_tb_hits(const search_context_t *ctx);
