// A context's lifetime and its reset at every search start.
#include "search/context.h"
#include "search/counters.h"
#include "search/modern_state.h"
#include "search/search.h"

search_context_t *search_context_new() {
  // Value-initialised: the evaluation caches start empty.
  search_context_t *ctx = new search_context_t();
  ctx->modern = modern_state_new();
  return ctx;
}

void search_context_delete(search_context_t *ctx) {
  // Comes before the delete, because the pointer is read from ctx, which therefore must not be
  // null.
  modern_state_delete(ctx->modern);
  delete ctx;
}

void search_context_forget(search_context_t *ctx) {
  eval_context_clear(&ctx->eval, ctx->eval.draw_value);
  sort_clear(&ctx->sort);
  modern_state_clear(ctx->modern);
}

void search_clear(search_context_t *ctx) {
  // Assigns the base part only, so settings, boards, sort tables and evaluation caches survive. It
  // wipes limits and the poll countdown too, so search_limits_set has to come afterwards.
  static_cast<search_state_t &>(*ctx) = search_state_t{};
  search_report_clear(&ctx->report);
  search_counters_unpublish(ctx);
  // search_iteration_ends writes completed_published under this same mutex.
  std::lock_guard<std::mutex> lock(ctx->completed_mutex);
  ctx->completed_published = search_best_t{};
}
