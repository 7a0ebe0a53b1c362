// The iterative-deepening driver: one thread's iterations over the lines of the root, each a
// root search of the alpha-beta search (search/search_full.h), or with Engine Mode "Modern" of
// the modern search (search/modern.h), until a limit or a stop ends it.
#include "search/search.h"

#include <algorithm>

#include "position/move.h"
#include "search/context.h"
#include "search/limits.h"
#include "search/modern.h"
#include "search/report.h"
#include "search/root.h"
#include "search/search_full.h"
#include "search/search_tb.h"
#include "search/sort.h"
#include "tablebase/tablebase.h"

static constexpr int ForcedMoveDepth = 4;  // a single legal move is still searched this deep

// The seam between the driver and the tree search: the root moves' first order, once per
// search, and one root search of line ctx->multipv_index. Another tree search plugs in here.
static void root_order(search_context_t *ctx) {
  board_copy(&ctx->board, &ctx->root_board);
  sort_clear(&ctx->sort);
  // Engine Mode "Modern": its own root order and histories.
  if (ctx->settings.modern) {
    modern_prepare(ctx, &ctx->root.root_list, &ctx->board);
    return;
  }
  search_full_init(ctx, &ctx->root.root_list, &ctx->board);
}

static int root_search(search_context_t *ctx, int depth) {
  // Engine Mode "Modern": its root search with aspiration windows.
  if (ctx->settings.modern) return modern_root(ctx, &ctx->root.root_list, &ctx->board, depth);
  return search_full_root(ctx, &ctx->root.root_list, &ctx->board, depth, depth == 1 ? 1 : 0);
}

static void search_root_line(search_context_t *ctx, int depth) {
  if (ctx->multipv_index == 0) ctx->listener->on_iteration_start(depth);
  ctx->extension_height_limit = 10 * depth;
  ctx->root.fail_low_now = false;
  board_copy(&ctx->board, &ctx->root_board);
  // Every root search starts the lazy evaluation's gap afresh.
  ctx->eval.last_gap = 0;
  root_search(ctx, depth);
  search_update_current(ctx);
  if (ctx->multipv_index == ctx->multipv_last) {
    search_report_keep_complete(ctx);
    ctx->listener->on_iteration_end(depth, ctx->max_height, search_progress_of(ctx));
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
      if (search_iteration_ends(ctx, depth)) return;
    }
  }
}

static void search_iterate(search_context_t *ctx) {
  // A fresh clock for every search, so the report never shows the previous search's time.
  my_timer_reset(&ctx->timer);
  if (ctx->limits.clock_start > 0.0) {
    my_timer_start_from(&ctx->timer, ctx->limits.clock_start);
  } else {
    my_timer_start(&ctx->timer);
  }

  // The root moves search_start prepared, this thread's own copy.
  const search_root_moves_t &root = ctx->shared->root;
  list_t &moves = ctx->root.root_list;
  moves = root.moves;
  // Without a legal move there is no line to search; the best line keeps NoMove.
  if (moves.count == 0) return;
  ctx->multipv_last = std::min(ctx->multipv_last, moves.count - 1);
  if (root.forced) {
    ctx->limits.has_depth_cap = true;
    ctx->limits.depth_cap = ForcedMoveDepth;
  }

  try {
    root_order(ctx);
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
  board_set_pst(&ctx->root_board, &shared->eval_params->pst);
  eval_context_use(&ctx->eval, shared->eval_params);
  ctx->settings = settings;
  ctx->eval.draw_value = settings.contempt;
  // Helpers search one line.
  ctx->multipv_last = thread_index == 0 ? std::clamp(settings.multipv, 1, MultiPVMax) - 1 : 0;
  ctx->history_limit = (settings.history_threshold * 16384 + 50) / 100;
  ctx->qs_check_depth_limit = 1 - settings.qs_check_plies;
  ctx->tb_men = search_tb_men(settings);
  // A ranked root needs no probes below it: every root move keeps the best result already.
  const search_tb_root_t &tb_root = shared->tb_root;
  if (tb_root.ranked) {
    ctx->tb_men = 0;
    ctx->tb_root_scores = tb_root.wdl == TbWin || tb_root.wdl == TbLoss;
    ctx->tb_root_drawn = !ctx->tb_root_scores;
    ctx->tb_root_value =
        search_tb_value(tb_root.wdl, 0, settings.tb_50_move_rule, search_draw_value(ctx));
    if (thread_index == 0) ctx->count.tb_hits = tb_root.hits;
  }
  search_limits_set(ctx, limits);
}

void search_thread(search_context_t *ctx, int thread_index, const board_t *position,
                   const search_limits_t &limits, const search_settings_t &settings,
                   search_shared_t *shared, search_listener_t *listener) {
  search_setup(ctx, position, limits, settings, shared, listener, thread_index);
  search_iterate(ctx);
  search_update_current(ctx);
}

void search_run_prepared(search_context_t *ctx, const board_t *position,
                         const search_limits_t &limits, const search_settings_t &settings,
                         search_shared_t *shared, search_listener_t *listener,
                         search_result_t *result, bool searched) {
  shared->thread_count = 1;
  shared->contexts = nullptr;
  search_thread(ctx, 0, position, limits, settings, shared, listener);
  search_result_of(ctx, result);
  if (searched) shared->table->fresh_count = ctx->count.trans_fresh;
}

void search_run(search_context_t *ctx, const board_t *position, const search_limits_t &limits,
                const search_settings_t &settings, search_shared_t *shared,
                search_listener_t *listener, search_result_t *result) {
  const bool searched = search_start(shared, position, limits, settings);
  search_run_prepared(ctx, position, limits, settings, shared, listener, result, searched);
}
