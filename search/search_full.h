// The search proper: search set-up and the root search with its aspiration window, the
// recursive principal-variation alpha-beta search, and the quiescence search.
#pragma once

#include <cstdint>

#include "position/board.h"
#include "position/list.h"

constexpr int NoValue = -32767;  // no move searched yet; below every real score

// Node types: searched with an open window on the principal variation, expected to fail
// high, expected to fail low.
constexpr int NodeTypePv = 0;
constexpr int NodeTypeCut = 1;
constexpr int NodeTypeAll = -1;

// The search parameters, taken from the engine options at every search start.
struct search_param_t {
  bool null_move_disabled;
  bool null_move_unconditional;  // no static-evaluation test before the null move
  int null_move_reduction;
  bool verification_disabled;
  bool verification_unconditional;  // verify everywhere, not only in endgames
  int verification_reduction;
  bool rebel_reductions;
  bool history_pruning;
  int history_threshold;  // success ratio out of 16384 below which a quiet move is reduced
  bool history_research_on_beta;
  bool futility_pruning;
  bool quick_futility_eval;
  int futility_margin;
  int extended_futility_margin;
  bool delta_pruning;
  int delta_margin;
  int qs_check_depth_limit;  // quiet checks at quiescence nodes of at least this check depth
};

extern search_param_t SearchParam;

// Once per search: reads the parameters and the draw score, gives the root moves their first
// order.
void search_full_init(list_t *list, board_t *board);
// One root search of line SearchCurrent.multipv_index at depth; exact_all (first iteration)
// gives every root move an open window. Returns the best value.
int search_full_root(list_t *list, board_t *board, int depth, int exact_all);
void store_pv_in_trans(const uint16_t pv[], board_t *board);

// Fail-soft score of the position within (alpha, beta), principal variation into pv.
// Requires alpha < beta within +-ValueLimit and 1 <= height <= 255.
int alpha_beta_search(board_t *board, int alpha, int beta, int depth, int height, uint16_t pv[],
                      int node_type);
// Depth of the child reached by move before reductions: depth when extended, else depth - 1.
int child_depth(int depth, int move, board_t *board, bool single_reply, bool is_pv, int height);
// depth <= 0 is the check depth, which decides whether quiet checks are searched.
int quiescence_search(board_t *board, int alpha, int beta, int depth, int height, uint16_t pv[]);
