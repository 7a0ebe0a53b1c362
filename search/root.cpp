#include "search/root.h"

#include "movegen/move_legal.h"
#include "search/root_moves.h"
#include "search/search_tb.h"
#include "search/trans.h"

// A new search in the table: its date advances and its endgame mode follows the position.
static void table_begin(trans_t *table, const board_t *position) {
  trans_inc_date(table);
  table->endgame = position->piece_count[WhiteSide] <= 2 && position->piece_count[BlackSide] <= 2;
}

bool search_start(search_shared_t *shared, const board_t *position, const search_limits_t &limits,
                  const search_settings_t &settings) {
  board_t board;
  board_copy(&board, position);
  search_root_moves_t &root = shared->root;
  list_t &moves = root.moves;
  gen_legal_moves(&moves, &board);
  root.forced = moves.count == 1;
  const bool searched = moves.count > 0;
  if (searched) table_begin(shared->table, position);
  search_restrict_root_moves(&moves, limits);
  // A root the tables rank: only the moves that keep its best result (among those asked for).
  search_tb_root_t &tb_root = shared->tb_root;
  search_tb_rank_root(&tb_root, &board, moves, settings);
  if (tb_root.ranked) {
    for (int i = 0; i < tb_root.count; i++) moves.moves[i] = tb_root.moves[i];
    moves.count = tb_root.count;
  }
  return searched;
}
