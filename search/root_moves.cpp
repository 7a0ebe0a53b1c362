/*
 * Filters the root moves into a scratch list, which replaces the caller's list only if something
 * matched.
 */
#include "search/root_moves.h"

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
      // Stopping at the first match keeps a move named twice from being added twice.
      break;
    }
  }
  if (kept.count > 0) *moves = kept;
}
