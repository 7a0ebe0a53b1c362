// The learned evaluation inside the modern search: one accumulator per height, in the search
// context. The root is refreshed from its board; a move records its feature changes beside
// move_do and the child's accumulator is computed only when an evaluation needs it, from the
// nearest computed ancestor. A null move records no change. Entries are indexed by height, so
// the next move at a height simply overwrites its child's entry: nothing is undone on unmake.
#pragma once

#include "nnue/accumulator.h"
#include "nnue/network.h"
#include "position/board.h"
#include "search/types.h"

struct nnue_stack_entry_t {
  nnue_accumulator_t accumulator;
  nnue_changes_t changes;  // from the parent's position to this one
  bool computed;
};

struct nnue_stack_t {
  const nnue_network_t *network = nullptr;  // the shared network while a search uses it
  nnue_stack_entry_t entries[SearchHeightMax + 2];
};

// Height 0 refreshed from board with network (which must have a hidden size above 0).
void nnue_stack_root(nnue_stack_t *stack, const nnue_network_t &network, const board_t *board);
// Before move_do(board, move) at height: the child's entry gets the move's changes.
void nnue_stack_push(nnue_stack_t *stack, const board_t *board, int move, int height);
// Before move_do_null at height: the child shares the parent's features.
void nnue_stack_push_null(nnue_stack_t *stack, int height);
// The accumulator at height, brought up to date from the nearest computed ancestor.
const nnue_accumulator_t &nnue_stack_accumulator(nnue_stack_t *stack, int height);
// The network's score of the position at height, board, for its side to move (nnue/evaluate.h).
int nnue_stack_evaluate(nnue_stack_t *stack, int height, const board_t *board);
