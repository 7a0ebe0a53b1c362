/*
 * Evaluates positions lazily along the current line: a push only notes what a move changes, and an
 * evaluation later applies the pending changes from the nearest computed ancestor downward. The
 * root has to be set first, as it supplies the network and ends the walk upward.
 */
#include "search/nnue_stack.h"

#include "nnue/evaluate.h"

void nnue_stack_root(nnue_stack_t *stack, const nnue_network_t &network, const board_t *board) {
  stack->network = &network;
  nnue_refresh(network, board, &stack->entries[0].accumulator);
  stack->entries[0].computed = true;
}

void nnue_stack_push(nnue_stack_t *stack, const board_t *board, int move, int height) {
  nnue_stack_entry_t &child = stack->entries[height + 1];
  nnue_move_changes(board, move, &child.changes);
  // Otherwise the accumulator of a sibling searched earlier would pass for this child's.
  child.computed = false;
}

void nnue_stack_push_null(nnue_stack_t *stack, int height) {
  nnue_stack_entry_t &child = stack->entries[height + 1];
  child.changes.removed_count = 0;
  child.changes.added_count = 0;
  child.computed = false;
}

const nnue_accumulator_t &nnue_stack_accumulator(nnue_stack_t *stack, int height) {
  nnue_stack_entry_t *entries = stack->entries;
  int from = height;
  while (!entries[from].computed) from--;  // the root is always computed
  // With only height 0 computed, a request for height 3 fills 1, 2 and 3, so later children of
  // those nodes start from there.
  for (int h = from + 1; h <= height; h++) {
    nnue_update(*stack->network, entries[h - 1].accumulator, entries[h].changes,
                &entries[h].accumulator);
    entries[h].computed = true;
  }
  return entries[height].accumulator;
}

int nnue_stack_evaluate(nnue_stack_t *stack, int height, const board_t *board) {
  return nnue_evaluate(*stack->network, nnue_stack_accumulator(stack, height), board->side_to_move,
                       board->total_pieces);
}
