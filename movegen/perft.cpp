#include "movegen/perft.h"

#include "movegen/move_do.h"
#include "movegen/move_legal.h"

uint64_t perft(board_t *board, int depth) {
  if (depth <= 0) return 1;
  list_t list;
  gen_legal_moves(&list, board);
  if (depth == 1) return static_cast<uint64_t>(list.count);
  uint64_t nodes = 0;
  for (int i = 0; i < list.count; i++) {
    undo_t undo;
    move_do(board, list.moves[i], &undo);
    nodes += perft(board, depth - 1);
    move_undo(board, list.moves[i], &undo);
  }
  return nodes;
}

uint64_t perft_divide(board_t *board, int depth, list_t *moves, uint64_t *counts) {
  gen_legal_moves(moves, board);
  uint64_t total = 0;
  for (int i = 0; i < moves->count; i++) {
    undo_t undo;
    move_do(board, moves->moves[i], &undo);
    counts[i] = perft(board, depth - 1);
    move_undo(board, moves->moves[i], &undo);
    total += counts[i];
  }
  return total;
}
