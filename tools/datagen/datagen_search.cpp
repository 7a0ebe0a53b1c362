#include "tools/datagen/datagen_search.h"

#include "eval/eval_params.h"
#include "interface/engine_settings.h"
#include "interface/option.h"
#include "interface/startup.h"
#include "search/search.h"
#include "search/search_settings.h"
#include "search/trans.h"

struct datagen_searcher_t {
  search_context_t *ctx = nullptr;
  trans_t table{};
  search_shared_t shared;
  search_settings_t settings{};
  eval_params_t eval_params;  // from the options at their defaults
};

void datagen_engine_init() { startup_tables_init(); }

datagen_searcher_t *datagen_searcher_new(int hash_mb) {
  auto *searcher = new datagen_searcher_t;
  trans_init(&searcher->table);
  if (!trans_alloc(&searcher->table, hash_mb)) {
    delete searcher;
    return nullptr;
  }
  searcher->ctx = search_context_new();
  searcher->shared.table = &searcher->table;
  const option_values_t options;  // every option at its default
  startup_eval_params(options, &searcher->eval_params);
  searcher->shared.eval_params = &searcher->eval_params;
  searcher->settings = settings_search(options);
  return searcher;
}

void datagen_searcher_delete(datagen_searcher_t *searcher) {
  if (searcher == nullptr) return;
  search_context_delete(searcher->ctx);
  trans_free(&searcher->table);
  delete searcher;
}

void datagen_searcher_new_game(datagen_searcher_t *searcher) {
  trans_clear(&searcher->table);
  search_context_forget(searcher->ctx);
}

datagen_move_t datagen_search(datagen_searcher_t *searcher, const board_t *board, int64_t nodes) {
  search_limits_t limits{};
  limits.has_node_limit = true;
  limits.node_limit = nodes;
  search_result_t result;
  search_run(searcher->ctx, board, limits, searcher->settings, &searcher->shared, nullptr, &result);
  return {result.best.move, result.best.value};
}
