// The modern search (Engine Mode "Modern"): one principal-variation alpha-beta search with a
// quiescence search, the table of search/modern_tt.h, the histories of search/modern_history.h
// and the picker of search/modern_pick.h, the pruning, reductions and extensions the field has
// settled on, and a time rule that follows the stability of the iterations (search/modern_time.h);
// what each context keeps for it is search/modern_state.h. It runs inside the engine's
// iterative-deepening driver (search/search.cpp, with the polls and limits of search/limits.cpp
// and the report of search/report.cpp), which keeps the root list, the report rows and the
// threads; this file searches one root line of one iteration at a time.
#pragma once

#include "position/board.h"
#include "position/list.h"

struct search_context_t;

// Once per search, after the root list is set: clears the killers and the stack (the histories
// stay until modern_state_clear), and orders the root moves (the table move, then the captures by
// exchange, then the rest).
void modern_prepare(search_context_t *ctx, list_t *list, board_t *board);
// One root search of line ctx->multipv_index at depth, with aspiration windows around the
// line's last value; records the line in ctx->best and reports it. Returns the value.
int modern_root(search_context_t *ctx, list_t *list, board_t *board, int depth);
