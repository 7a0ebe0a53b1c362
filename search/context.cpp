// A context's lifetime, its reset at every search start and the settings it is given.
#include <algorithm>

#include "search/context.h"
#include "search/counters.h"
#include "search/limits.h"
#include "search/modern.h"
#include "search/search.h"
#include "search/search_tb.h"
#include "tablebase/tablebase.h"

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
  static_cast<search_state_t &>(*ctx) = search_state_t{};
  search_report_clear(&ctx->report);
  search_counters_unpublish(ctx);
  std::lock_guard<std::mutex> lock(ctx->completed_mutex);
  ctx->completed_published = search_best_t{};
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
