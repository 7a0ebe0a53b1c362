// The search proper: search set-up and the root search with its aspiration window, the
// recursive principal-variation alpha-beta search, and the quiescence search.
#pragma once

#include <cstdint>

#include "position/board.h"
#include "position/list.h"

struct search_context_t;

constexpr int NoValue = -32767;  // no move searched yet; below every real score

// Node types: searched with an open window on the principal variation, expected to fail
// high, expected to fail low.
constexpr int NodeTypePv = 0;
constexpr int NodeTypeCut = 1;
constexpr int NodeTypeAll = -1;

// Once per search: gives the root moves their first order.
void search_full_init(search_context_t *ctx, list_t *list, board_t *board);
// One root search of line ctx->multipv_index at depth; exact_all (first iteration) gives every
// root move an open window. Returns the best value.
int search_full_root(search_context_t *ctx, list_t *list, board_t *board, int depth, int exact_all);

// Fail-soft score of the position within (alpha, beta), principal variation into pv.
// Requires alpha < beta within +-ValueLimit and 1 <= height <= 255.
int alpha_beta_search(search_context_t *ctx, board_t *board, int alpha, int beta, int depth,
                      int height, uint16_t pv[], int node_type);
// Depth of the child reached by move before reductions: depth when extended, else depth - 1.
int search_child_depth(const search_context_t *ctx, int depth, int move, board_t *board,
                       bool single_reply, bool is_pv, int height);
// depth <= 0 is the check depth, which decides whether quiet checks are searched.
int quiescence_search(search_context_t *ctx, board_t *board, int alpha, int beta, int depth,
                      int height, uint16_t pv[]);
