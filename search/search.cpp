// The search context's records, the poll, the report and the iterative-deepening driver.
#include "search/search.h"

#include <algorithm>

#include "movegen/move_legal.h"
#include "position/move.h"
#include "position/pv.h"
#include "position/value.h"
#include "search/context.h"
#include "search/modern.h"
#include "search/search_full.h"
#include "search/search_tb.h"
#include "search/sort.h"
#include "search/trans.h"
#include "tablebase/tablebase.h"

static constexpr int FailLowMargin = 50;      // a drop this large against the last iteration
static constexpr int EasyMoveMargin = 150;    // first-iteration lead of an easy move
static constexpr int ForcedMoveDepth = 4;     // a single legal move is still searched this deep
static constexpr double EasyMoveShare = 0.2;  // of the soft budget, enough for an easy move

search_context_t *search_context_new() {
  // Value-initialised: the evaluation caches start empty.
  search_context_t *ctx = new search_context_t();
  ctx->modern = modern_state_new();
  return ctx;
}

void search_context_delete(search_context_t *ctx) {
  modern_state_delete(ctx->modern);
  delete ctx;
}

void search_context_forget(search_context_t *ctx) {
  eval_context_clear(&ctx->eval, ctx->eval.draw_value);
  sort_clear(&ctx->sort);
  modern_state_clear(ctx->modern);
}

void search_clear(search_context_t *ctx) {
  ctx->limits = search_limits_t{};
  ctx->abort_allowed = false;
  ctx->poll_interval = SearchPollInterval;
  ctx->poll_countdown = SearchPollInterval;
  ctx->last_report_time = 0.0;
  ctx->completed.move = NoMove;
  ctx->completed.depth = 0;

  search_best_t &best = ctx->best[0];
  best.move = NoMove;
  best.value = 0;
  best.bound = 0;
  best.depth = 0;
  best.pv[0] = NoMove;

  search_root_t &root = ctx->root;
  root.iteration_depth = 0;
  root.current_move = 0;
  root.current_index = 0;
  root.previous_value = 0;
  root.fail_low_now = false;
  root.fail_low_before = false;
  root.easy_move = false;
  root.stop_pending = false;

  ctx->max_height = 0;
  ctx->nodes = 0;
  ctx->trans_fresh = 0;
  ctx->tb_hits = 0;
  ctx->nodes_published.store(0, std::memory_order_relaxed);
  ctx->trans_fresh_published.store(0, std::memory_order_relaxed);
  ctx->tb_hits_published.store(0, std::memory_order_relaxed);
  ctx->elapsed = 0.0;
  ctx->nodes_per_second = 0.0;
  ctx->cpu_load = 0.0;
}

// The other threads' counters as they published them at their last poll.
template <typename Field>
static int64_t others_published(const search_context_t *ctx, Field field) {
  int64_t sum = 0;
  const search_shared_t *shared = ctx->shared;
  for (int i = 0; i < shared->thread_count; i++) {
    const search_context_t *other = shared->contexts[i];
    if (other != ctx) sum += (other->*field).load(std::memory_order_relaxed);
  }
  return sum;
}

int64_t search_total_nodes(const search_context_t *ctx) {
  if (ctx->shared->thread_count <= 1) return ctx->nodes;
  return ctx->nodes + others_published(ctx, &search_context_t::nodes_published);
}

int64_t search_total_fresh(const search_context_t *ctx) {
  if (ctx->shared->thread_count <= 1) return ctx->trans_fresh;
  return ctx->trans_fresh + others_published(ctx, &search_context_t::trans_fresh_published);
}

int64_t search_total_tb_hits(const search_context_t *ctx) {
  if (ctx->shared->thread_count <= 1) return ctx->tb_hits;
  return ctx->tb_hits + others_published(ctx, &search_context_t::tb_hits_published);
}

void search_update_current(search_context_t *ctx) {
  ctx->elapsed = my_timer_elapsed_real(&ctx->timer);
  ctx->nodes_per_second = ctx->elapsed > 0.0 ? double(search_total_nodes(ctx)) / ctx->elapsed : 0.0;
  ctx->cpu_load = my_timer_cpu_usage(&ctx->timer);
}

static search_progress_t progress_of(const search_context_t *ctx) {
  search_progress_t p;
  p.elapsed = ctx->elapsed;
  p.nodes = search_total_nodes(ctx);
  p.nodes_per_second = ctx->nodes_per_second;
  p.cpu_load = ctx->cpu_load;
  p.hashfull = trans_hashfull(ctx->shared->table, search_total_fresh(ctx));
  p.tb_hits = search_total_tb_hits(ctx);
  return p;
}

static bool until_stop(const search_context_t *ctx) {
  return ctx->shared->until_stop.load(std::memory_order_relaxed);
}

static bool stop_requested(const search_context_t *ctx) {
  return ctx->shared->stop.load(std::memory_order_relaxed);
}

static bool time_limit_reached(const search_context_t *ctx) {
  const search_limits_t &limits = ctx->limits;
  const search_root_t &root = ctx->root;
  const double elapsed = ctx->elapsed;
  if (elapsed >= limits.hard_time_budget) return true;
  // Engine Mode "Modern": its own soft limit, scaled by the stability of the iterations.
  if (ctx->param.modern) return modern_poll_time_up(ctx);
  // The soft limit only ends an iteration that is still on its first move and stable.
  return elapsed >= limits.soft_time_budget && !root.fail_low_now && !root.fail_low_before &&
         root.current_index == 0;
}

// A helper's poll: it publishes its counters and ends when the main thread is done.
static void helper_check(search_context_t *ctx) {
  ctx->nodes_published.store(ctx->nodes, std::memory_order_relaxed);
  ctx->trans_fresh_published.store(ctx->trans_fresh, std::memory_order_relaxed);
  ctx->tb_hits_published.store(ctx->tb_hits, std::memory_order_relaxed);
  const search_shared_t *shared = ctx->shared;
  if (shared->helpers_stop.load(std::memory_order_relaxed) ||
      shared->quit.load(std::memory_order_relaxed)) {
    throw search_abort_t{};
  }
}

// The node limit waits for the end of the first iteration, which has not come yet.
static bool node_limit_spared(const search_context_t *ctx) {
  return ctx->limits.node_limit_spares_first && ctx->completed.depth == 0;
}

void search_check(search_context_t *ctx) {
  if (ctx->thread_index != 0) {
    helper_check(ctx);
    return;
  }
  search_update_current(ctx);
  if (ctx->elapsed >= ctx->last_report_time + 1.0) {
    ctx->last_report_time = ctx->elapsed;
    ctx->listener->on_progress(progress_of(ctx));
  }

  // Quitting ends the search wherever it is; nothing of it is reported.
  if (ctx->shared->quit.load(std::memory_order_relaxed)) throw search_abort_t{};

  const search_limits_t &limits = ctx->limits;
  if (limits.has_depth_cap && ctx->root.iteration_depth > limits.depth_cap) {
    ctx->root.stop_pending = true;
  }
  if (limits.has_time_budget && time_limit_reached(ctx)) ctx->root.stop_pending = true;
  bool node_limit = false;
  if (limits.has_node_limit) {
    const int64_t left = limits.node_limit - search_total_nodes(ctx);
    node_limit = left <= 0 && !node_limit_spared(ctx);
    if (node_limit) {
      ctx->root.stop_pending = true;
    } else if (left > 0 && left < ctx->poll_countdown) {
      ctx->poll_countdown = int(left);  // the next poll falls on the limit
    }
  }

  if (ctx->abort_allowed && (stop_requested(ctx) || (ctx->root.stop_pending && !until_stop(ctx)))) {
    throw search_abort_t{};
  }
  // The first iteration, which can take long with many pieces about, ends only for a stop, the
  // hard time limit or the node limit.
  const bool hard_limit =
      limits.has_time_budget && !until_stop(ctx) && ctx->elapsed >= limits.hard_time_budget;
  if (!ctx->abort_allowed &&
      (stop_requested(ctx) || hard_limit || (node_limit && !until_stop(ctx)))) {
    throw search_abort_t{};
  }
}

void search_update_root(search_context_t *ctx) {
  search_update_current(ctx);
  if (ctx->elapsed < 1.0) return;
  ctx->listener->on_current_move(ctx->root.current_move, ctx->root.current_index + 1);
}

// The report after line `line` has a new row: the lines 0 to `line` of the iteration under way
// sorted by descending value (equal values keep the earlier line first), then the lines of the
// last complete iteration whose first move none of them has, in their order. So every row is a
// distinct line, and the first row is always the best of the deepest lines searched.
static void report_place_row(search_context_t *ctx, int line, const search_report_t &row) {
  ctx->line_row[line] = row;
  int count = 0;
  for (int j = 0; j <= line; j++) {
    const search_report_t &r = ctx->line_row[j];
    int slot = count;
    while (slot > 0 && ctx->report[slot - 1].value < r.value) {
      ctx->report[slot] = ctx->report[slot - 1];
      ctx->report_line[slot] = ctx->report_line[slot - 1];
      slot--;
    }
    ctx->report[slot] = r;
    ctx->report_line[slot] = j;
    count++;
  }
  for (int i = 0; i < ctx->complete_count && count <= ctx->multipv_last; i++) {
    const search_report_t &r = ctx->complete_report[i];
    bool searched_again = false;
    for (int j = 0; j <= line; j++) searched_again |= ctx->line_row[j].pv[0] == r.pv[0];
    if (searched_again) continue;
    ctx->report[count] = r;
    ctx->report_line[count] = ctx->complete_line[i];
    count++;
  }
}

// The iteration is complete: its report is the base of the next iteration's reports.
static void report_keep_complete(search_context_t *ctx) {
  const int count = ctx->multipv_last + 1;
  for (int i = 0; i < count; i++) {
    ctx->complete_report[i] = ctx->report[i];
    ctx->complete_line[i] = ctx->report_line[i];
  }
  ctx->complete_count = count;
}

search_report_t search_report_row(const search_context_t *ctx, const search_best_t &line,
                                  int64_t nodes, int64_t tb_hits) {
  search_report_t row;
  row.mate_moves = value_to_mate(line.value);
  row.depth = line.depth;
  row.max_height = ctx->max_height;
  row.value = line.value;
  row.time_ms = ctx->elapsed * 1000.0;
  row.nodes = nodes;
  row.tb_hits = tb_hits;
  pv_copy(row.pv, line.pv);
  return row;
}

void search_update_best(search_context_t *ctx) {
  search_update_current(ctx);
  const int line = ctx->multipv_index;
  const search_best_t &e = ctx->best[line];
  report_place_row(ctx, line,
                   search_report_row(ctx, e, search_total_nodes(ctx), search_total_tb_hits(ctx)));

  // In the first iteration the lines are reported once, when all of them exist.
  if (e.bound != 0 && (e.depth >= 2 || (e.depth == 1 && line == ctx->multipv_last))) {
    ctx->listener->on_lines(ctx->report, ctx->multipv_last + 1, e.bound);
  }

  if (e.depth >= 2) {
    search_root_t &root = ctx->root;
    if (e.value > root.previous_value - FailLowMargin) {
      root.fail_low_now = false;
    } else {
      // A drop: take more time to resolve it.
      root.fail_low_now = true;
      root.easy_move = false;
      root.stop_pending = false;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The iterative-deepening driver

// Combo settings become two flags each; integers were bounded by whoever built the settings.
static search_param_t param_from_settings(const search_settings_t &s) {
  search_param_t p;
  p.null_move_disabled = s.null_move == prune_mode_t::never;
  p.null_move_unconditional = s.null_move != prune_mode_t::selective;
  p.null_move_reduction = s.null_move_reduction;
  p.verification_disabled = s.verification == prune_mode_t::never;
  p.verification_unconditional = s.verification != prune_mode_t::selective;
  p.verification_reduction = s.verification_reduction;
  p.rebel_reductions = s.rebel_reductions;
  p.history_pruning = s.history_pruning;
  p.history_threshold = (s.history_threshold * 16384 + 50) / 100;
  p.history_research_on_beta = s.history_research_on_beta;
  p.futility_pruning = s.futility_pruning;
  p.quick_futility_eval = s.quick_futility_eval;
  p.futility_margin = s.futility_margin;
  p.extended_futility_margin = s.extended_futility_margin;
  p.delta_pruning = s.delta_pruning;
  p.delta_margin = s.delta_margin;
  p.qs_check_depth_limit = 1 - s.qs_check_plies;
  p.tb_men = search_tb_men(s);
  p.tb_probe_depth = s.tb_probe_depth;
  p.tb_50_move_rule = s.tb_50_move_rule;
  p.tb_root_scores = false;
  p.modern = s.modern;
  return p;
}

void search_table_begin(trans *table, const board_t *position) {
  trans_inc_date(table);
  table->endgame = position->piece_count[WhiteSide] <= 2 && position->piece_count[BlackSide] <= 2;
}

static void prepare_search(search_context_t *ctx) {
  board_copy(&ctx->board, &ctx->root_board);
  sort_clear(&ctx->sort);
  // Engine Mode "Modern": its own root order and histories.
  if (ctx->param.modern) {
    modern_prepare(ctx, &ctx->root.root_list, &ctx->board);
    return;
  }
  search_full_init(ctx, &ctx->root.root_list, &ctx->board);
}

// The stop rules after a completed root search; true when the search should end now. Helpers
// end only when their poll tells them to.
static bool iteration_ends_search(search_context_t *ctx, int depth) {
  if (ctx->multipv_index >= ctx->multipv_last) {
    ctx->completed = ctx->best[0];
    ctx->completed.depth = depth;
  }
  if (ctx->thread_index != 0) return false;
  search_root_t &root = ctx->root;
  const search_limits_t &limits = ctx->limits;
  const list_t &list = root.root_list;
  const bool last_line = ctx->multipv_index >= ctx->multipv_last;

  if (depth == 1 && list.count >= 2 && list.scores[0] >= list.scores[1] + EasyMoveMargin) {
    root.easy_move = true;
  }
  if (depth >= 2) {
    root.fail_low_before = root.fail_low_now;
    root.fail_low_now = false;
  }
  root.previous_value = ctx->best[ctx->multipv_index].value;

  if (limits.has_depth_cap && last_line && depth >= limits.depth_cap) root.stop_pending = true;
  // A node limit that has waited for the first iteration ends the search once it is over.
  if (limits.node_limit_spares_first && limits.has_node_limit && !node_limit_spared(ctx) &&
      search_total_nodes(ctx) >= limits.node_limit) {
    root.stop_pending = true;
  }
  if (limits.has_time_budget && ctx->param.modern) {
    // Engine Mode "Modern": its own rule for another iteration.
    if (last_line && modern_iteration_time_up(ctx, depth)) root.stop_pending = true;
  } else if (limits.has_time_budget) {
    const double elapsed = ctx->elapsed;
    // Another iteration would not fit, or the move is obvious.
    if (elapsed * 2.0 >= limits.soft_time_budget && !root.fail_low_before) {
      root.stop_pending = true;
    }
    if (elapsed >= EasyMoveShare * limits.soft_time_budget && root.easy_move) {
      root.stop_pending = true;
    }
  }
  return stop_requested(ctx) || (root.stop_pending && !until_stop(ctx));
}

static void search_root_line(search_context_t *ctx, int depth) {
  if (ctx->multipv_index == 0) ctx->listener->on_iteration_start(depth);
  ctx->extension_height_limit = 10 * depth;
  ctx->root.fail_low_now = false;
  board_copy(&ctx->board, &ctx->root_board);
  // Every root search starts the lazy evaluation's gap afresh.
  ctx->eval.last_gap = 0;
  // Engine Mode "Modern": its root search with aspiration windows.
  if (ctx->param.modern) {
    modern_root(ctx, &ctx->root.root_list, &ctx->board, depth);
  } else {
    search_full_root(ctx, &ctx->root.root_list, &ctx->board, depth, depth == 1 ? 1 : 0);
  }
  search_update_current(ctx);
  if (ctx->multipv_index == ctx->multipv_last) {
    report_keep_complete(ctx);
    ctx->listener->on_iteration_end(depth, ctx->max_height, progress_of(ctx));
  }
  ctx->abort_allowed = true;
}

// Helpers differ in the depths they search, so that they do not all search the same tree: the
// helper of index i skips the depths the pattern of (i - 1) mod 20 names.
static bool helper_skips(int thread_index, int depth) {
  static constexpr int SkipSize[20] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
  static constexpr int SkipPhase[20] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};
  const int i = (thread_index - 1) % 20;
  return ((depth + SkipPhase[i]) / SkipSize[i]) % 2 != 0;
}

static void iterate(search_context_t *ctx) {
  for (int depth = 1; depth <= SearchDepthMax; depth++) {
    if (ctx->thread_index != 0 && helper_skips(ctx->thread_index, depth)) continue;
    for (int line = 0; line <= ctx->multipv_last; line++) {
      ctx->multipv_index = line;
      search_root_line(ctx, depth);
      if (iteration_ends_search(ctx, depth)) return;
    }
  }
}

// Keeps the legal moves that the limits allow at the root, in their order; all of them when the
// limits name none of them.
void search_restrict_root_moves(list_t *moves, const search_limits_t &limits) {
  if (limits.root_move_count <= 0) return;
  list_t kept;
  list_clear(&kept);
  for (int i = 0; i < moves->count; i++) {
    const uint16_t move = moves->moves[i];
    for (int j = 0; j < limits.root_move_count && j < ListCapacity; j++) {
      if (limits.root_moves[j] != move) continue;
      kept.moves[kept.count] = move;
      kept.scores[kept.count] = moves->scores[i];
      kept.count++;
      break;
    }
  }
  if (kept.count > 0) *moves = kept;
}

static void search_iterate(search_context_t *ctx) {
  // A fresh clock for every search, so the report never shows the previous search's time.
  my_timer_reset(&ctx->timer);
  my_timer_start(&ctx->timer);

  ctx->report[0] = search_report_t{};
  ctx->report_line[0] = 0;
  ctx->complete_count = 0;
  ctx->multipv_index = 0;

  list_t &moves = ctx->root.root_list;
  gen_legal_moves(&moves, &ctx->root_board);
  const bool forced = moves.count == 1;
  search_restrict_root_moves(&moves, ctx->limits);
  // A root the tables rank: only the moves that keep its best result (among those asked for).
  const search_tb_root_t &tb_root = ctx->shared->tb_root;
  if (tb_root.ranked) {
    for (int i = 0; i < tb_root.count; i++) moves.moves[i] = tb_root.moves[i];
    moves.count = tb_root.count;
  }
  // Without a legal move there is no line to search; the best line keeps NoMove.
  if (moves.count == 0) return;
  ctx->multipv_last = std::min(ctx->multipv_last, moves.count - 1);
  if (forced) {
    ctx->limits.has_depth_cap = true;
    ctx->limits.depth_cap = ForcedMoveDepth;
  }

  try {
    prepare_search(ctx);
    iterate(ctx);
  } catch (const search_abort_t &) {
    // The last line written into the best lines is complete and is the result.
  }
  // A first iteration ended before any root move had a score: the first move of the order.
  search_best_t &best = ctx->best[0];
  if (best.move == NoMove) {
    best.move = moves.moves[0];
    best.pv[0] = uint16_t(best.move);
    best.pv[1] = NoMove;
  }
}

void search_setup(search_context_t *ctx, const board_t *position, const search_limits_t &limits,
                  const search_settings_t &settings, search_shared_t *shared,
                  search_listener_t *listener, int thread_index) {
  static search_listener_t silent;
  search_clear(ctx);
  ctx->shared = shared;
  ctx->listener = listener != nullptr ? listener : &silent;
  ctx->thread_index = thread_index;
  board_copy(&ctx->root_board, position);
  ctx->param = param_from_settings(settings);
  // A ranked root needs no probes below it: every root move keeps the best result already.
  if (shared->tb_root.ranked) {
    ctx->param.tb_men = 0;
    ctx->param.tb_root_scores = shared->tb_root.wdl == TbWin || shared->tb_root.wdl == TbLoss;
    if (thread_index == 0) ctx->tb_hits = shared->tb_root.hits;
  }
  ctx->draw_value = settings.contempt;
  ctx->eval.draw_value = settings.contempt;
  ctx->limits = limits;
  if (thread_index == 0) {
    ctx->multipv_last = std::clamp(settings.multipv, 1, MultiPVMax) - 1;
    // The first poll falls on the node limit when that comes first.
    if (limits.has_node_limit && limits.node_limit < ctx->poll_countdown) {
      ctx->poll_countdown = int(std::max<int64_t>(limits.node_limit, 1));
    }
  } else {
    // Helpers search one line without limits and stop on the main thread's word, which they
    // hear from a poll every thousand nodes or so.
    ctx->multipv_last = 0;
    ctx->poll_interval = HelperPollInterval;
    ctx->poll_countdown = HelperPollInterval;
    ctx->abort_allowed = true;
  }
}

void search_thread(search_context_t *ctx, int thread_index, const board_t *position,
                   const search_limits_t &limits, const search_settings_t &settings,
                   search_shared_t *shared, search_listener_t *listener) {
  search_setup(ctx, position, limits, settings, shared, listener, thread_index);
  search_iterate(ctx);
  search_update_current(ctx);
}

void search_result_of(const search_context_t *ctx, search_result_t *result) {
  // The move and line the last report shows first (with one line, line 0).
  result->best = ctx->best[ctx->report_line[0]];
  result->nodes = ctx->nodes;
  result->tb_hits = ctx->tb_hits;
  result->elapsed = ctx->elapsed;
  result->nodes_per_second = ctx->nodes_per_second;
  result->cpu_load = ctx->cpu_load;
}

void search_run(search_context_t *ctx, const board_t *position, const search_limits_t &limits,
                const search_settings_t &settings, search_shared_t *shared,
                search_listener_t *listener, search_result_t *result) {
  board_t root;
  board_copy(&root, position);
  list_t moves;
  gen_legal_moves(&moves, &root);
  const bool searched = moves.count > 0;
  if (searched) search_table_begin(shared->table, position);
  search_tb_rank_root(&shared->tb_root, &root, moves, limits, settings);
  shared->thread_count = 1;
  shared->contexts = nullptr;
  search_thread(ctx, 0, position, limits, settings, shared, listener);
  search_result_of(ctx, result);
  if (searched) shared->table->fresh_count = ctx->trans_fresh;
}
