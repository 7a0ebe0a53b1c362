/*
 * Sets up searches inside the test process: global tables once, then a context, a transposition
 * table and shared state for each TestSearch. Its run() makes a whole search through search_run(),
 * while prepare() takes the starting steps one by one so that a test can call the inner searches
 * itself. Both clear the table, so no entry carries over from an earlier call.
 */
#include "tests/support/search_setup.h"

#include "interface/engine_settings.h"
#include "movegen/move_legal.h"
#include "position/board.h"
#include "position/fen.h"
#include "search/search_full.h"
#include "search/sort.h"
#include "tests/support/eval_tables.h"

void search_tables_init() {
  static bool done = false;
  if (done) return;
  done = true;
  eval_tables_init({{"OwnBook", "false"}});
}

search_settings_t default_settings() {
  search_tables_init();
  return settings_search(option_values_t{});
}

TestSearch::TestSearch() {
  search_tables_init();
  ctx = search_context_new();
  trans_init(&table);
  trans_alloc(&table, 4);
  shared.table = &table;
  shared.eval_params = test_eval_params();
}

TestSearch::~TestSearch() {
  trans_free(&table);
  search_context_delete(ctx);
}

// The reference returned is to the result member, so the next run overwrites it; copy it to
// compare two searches.
const search_result_t &TestSearch::run(const char fen[], int depth,
                                       const search_settings_t &settings,
                                       search_listener_t *listener) {
  board_t board;
  board_from_fen(&board, fen);
  trans_clear(&table);
  search_limits_t limits{};
  limits.has_depth_cap = true;
  limits.depth_cap = depth;
  search_run(ctx, &board, limits, settings, &shared, listener, &result);
  return result;
}

void TestSearch::prepare(board_t *board, const search_settings_t &settings) {
  search_setup(ctx, board, search_limits_t{}, settings, &shared, nullptr);
  sort_clear(&ctx->sort);
  trans_clear(&table);
  trans_inc_date(&table);
  list_t list;
  // The root set-up takes the legal moves as input, so they are generated first.
  gen_legal_moves(&list, board);
  search_full_init(ctx, &list, board);
  ctx->extension_height_limit = 10 * 8;
  ctx->eval.last_gap = 0;
}
