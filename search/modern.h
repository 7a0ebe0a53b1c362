// The modern search (Engine Mode "Modern"): one principal-variation alpha-beta search with a
// quiescence search, the table of search/modern_tt.h, the histories of search/modern_history.h
// and the picker of search/modern_pick.h, the pruning, reductions and extensions the field has
// settled on, and a time rule that follows the stability of the iterations. It runs inside the
// engine's iterative-deepening driver (search/search.cpp, with the polls and limits of
// search/limits.cpp and the report of search/report.cpp), which keeps the root list, the report
// rows and the threads; this file searches one root line of one iteration at a time.
#pragma once

#include "position/board.h"
#include "position/list.h"

struct search_context_t;
struct modern_state_t;

// The state every search context owns for the modern search (about 1.3 MB).
modern_state_t *modern_state_new();
void modern_state_delete(modern_state_t *state);
// Forgets the histories (a new game).
void modern_state_clear(modern_state_t *state);

// Once per search, after the root list is set: clears the killers and the stack (the histories
// stay until modern_state_clear), and orders the root moves (the table move, then the captures by
// exchange, then the rest).
void modern_prepare(search_context_t *ctx, list_t *list, board_t *board);
// One root search of line ctx->multipv_index at depth, with aspiration windows around the
// line's last value; records the line in ctx->best and reports it. Returns the value.
int modern_root(search_context_t *ctx, list_t *list, board_t *board, int depth);

// Time rules with a clock: after a completed iteration of the main thread, whether another is
// not worth starting; at a poll, whether the time scaled by stability is up (the hard limit is
// the driver's).
bool modern_iteration_time_up(search_context_t *ctx, int depth);
bool modern_poll_time_up(const search_context_t *ctx);
