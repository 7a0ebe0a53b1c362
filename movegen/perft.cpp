/*
 * Counts leaves by recursion on one shared board: each legal move is made, counted below and taken
 * back before the next. The divide functions run the root level themselves to keep a count per
 * root move, then hand each subtree to the plain or the stoppable recursion. A stop only ends the
 * loops between moves, so each move made is still undone and the caller gets its position back.
 */
#include "movegen/perft.h"

#include "movegen/move_do.h"
#include "movegen/move_legal.h"

uint64_t perft(board_t *board, int depth) {
  if (depth <= 0) return 1;
  list_t list;
  gen_legal_moves(&list, board);
  // The last ply is counted without making its moves, so depth 1 from the start position returns
  // 20 after one generation.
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

// perft, giving up once *stop is set (the partial count is returned); looked at in nodes at
// least three plies from the leaves, so the flag costs nothing against the generation.
static uint64_t perft_until(board_t *board, int depth, const std::atomic<bool> *stop) {
  // A node at depth 3 passes its children to plain perft at depth 2, so a stop waits for at most
  // one such subtree.
  if (depth < 3) return perft(board, depth);
  list_t list;
  gen_legal_moves(&list, board);
  uint64_t nodes = 0;
  for (int i = 0; i < list.count && !stop->load(std::memory_order_relaxed); i++) {
    undo_t undo;
    move_do(board, list.moves[i], &undo);
    nodes += perft_until(board, depth - 1, stop);
    move_undo(board, list.moves[i], &undo);
  }
  return nodes;
}

// A stop set before the first root move leaves *done and the total at 0, though moves is already
// filled; entries of counts from *done on are not written.
uint64_t perft_divide_until(board_t *board, int depth, list_t *moves, uint64_t *counts, int *done,
                            const std::atomic<bool> *stop) {
  gen_legal_moves(moves, board);
  uint64_t total = 0;
  *done = 0;
  for (int i = 0; i < moves->count && !stop->load(std::memory_order_relaxed); i++) {
    undo_t undo;
    move_do(board, moves->moves[i], &undo);
    counts[i] = perft_until(board, depth - 1, stop);
    move_undo(board, moves->moves[i], &undo);
    total += counts[i];
    *done = i + 1;
  }
  return total;
}
