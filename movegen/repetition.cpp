// Draw detection by the fifty-move rule and by repetition.
#include "movegen/repetition.h"

#include "movegen/move_legal.h"
#include "position/attack.h"

bool board_is_repetition(board_t *board) {
  if (board->reversible_plies > 100) return true;
  // On the hundredth reversible ply a mate still stands.
  if (board->reversible_plies == 100) return !board_is_check(board) || !board_is_mate(board);

  // Only positions with the same side to move can repeat the current one.
  for (int i = 4; i <= board->reversible_plies && i <= board->key_stack_top; i += 2) {
    if (board->key_stack[board->key_stack_top - i] == board->position_key) return true;
  }
  return false;
}
