#include "tests/support/search_setup.h"

#include <climits>

#include "interface/option.h"
#include "position/board.h"
#include "position/fen.h"
#include "search/search.h"
#include "search/trans.h"
#include "tests/support/eval_tables.h"

void search_tables_init() {
  static bool done = false;
  if (done) return;
  done = true;
  eval_tables_init({{"OwnBook", "false"}, {"Hash", "4"}});
  trans_init(&Trans);
  trans_alloc(&Trans);
}

void search_poll_off() {
  SearchInfo.poll_countdown = INT_MAX;
  SearchInfo.poll_interval = INT_MAX;
}

void search_fen(const char fen[], int depth) {
  search_tables_init();
  board_from_fen(&SearchInput.game_board, fen);
  trans_clear(&Trans);
  search_clear();
  SearchInput.has_depth_cap = true;
  SearchInput.depth_cap = depth;
  search_poll_off();
  search();
}
