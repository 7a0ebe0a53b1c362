// What every search context keeps for the modern search (about 1.3 MB): its histories, its
// stack of nodes, the network's accumulators and the time rule's state.
#pragma once

#include "search/modern_history.h"
#include "search/modern_time.h"
#include "search/nnue_stack.h"
#include "search/types.h"

constexpr int ModernStackOffset = 4;  // stack entries below the root

struct modern_node_t {
  int static_eval;        // no value in check; corrected by the pawn structure's history
  int raw_eval;           // the evaluation's own (the table keeps it), no value in check
  int move;               // move searched from here now (NullMove for the null move)
  int piece_to;           // its piece-to index, -1 for none or the null move
  int excluded;           // move left out by a singular search here
  int cutoffs;            // fail highs of the children
  int double_extensions;  // on the line to here
};

struct modern_state_t {
  modern_history_t history;
  modern_node_t nodes[SearchHeightMax + ModernStackOffset + 2];
  int nmp_min_height;  // no null move below this height (during a verification)
  // The learned evaluation: on for this search when the settings ask for it and a network is
  // loaded; its accumulators, one per height.
  bool use_nnue;
  nnue_stack_t nnue;
  modern_time_t time;  // of the main thread
};

modern_state_t *modern_state_new();
void modern_state_delete(modern_state_t *state);
// Forgets the histories (a new game).
void modern_state_clear(modern_state_t *state);
