// The search as a function: search_run takes a position, the limits of one go and the settings,
// searches with one thread's context and returns the best line with the counters. What it finds
// on the way goes to a listener; nothing is printed here. threads_search (search/threads.h)
// runs the same search with several threads.
#pragma once

#include "position/board.h"
#include "search/listener.h"
#include "search/search_settings.h"
#include "search/trans.h"
#include "search/types.h"

// A context ready for search_run, on the heap (it holds about 500 KB of tables).
search_context_t *search_context_new();
void search_context_delete(search_context_t *ctx);
// Forgets what earlier searches left in ctx: the evaluation's pawn and material caches and the
// move-ordering history (a new game).
void search_context_forget(search_context_t *ctx);

// The first step of a thread's search: ctx cleared and given the position, the limits, the
// settings and what it derives from them, the shared state and the listener (null: a silent
// one).
void search_setup(search_context_t *ctx, const board_t *position, const search_limits_t &limits,
                  const search_settings_t &settings, search_shared_t *shared,
                  search_listener_t *listener, int thread_index = 0);

// One thread's iterative deepening, for a search that search_start (search/root.h) has
// prepared. The main thread (index 0) follows the limits and reports; a helper searches every
// line-0 iteration its index does not skip, without limits, until shared->helpers_stop or quit.
void search_thread(search_context_t *ctx, int thread_index, const board_t *position,
                   const search_limits_t &limits, const search_settings_t &settings,
                   search_shared_t *shared, search_listener_t *listener);

// The search of a prepared root with ctx as the only thread: searched is what search_start
// returned.
void search_run_prepared(search_context_t *ctx, const board_t *position,
                         const search_limits_t &limits, const search_settings_t &settings,
                         search_shared_t *shared, search_listener_t *listener,
                         search_result_t *result, bool searched);

// Searches position within the limits with one thread, ctx as the working storage: its killers
// and history start empty, its evaluation caches stay from earlier searches. shared->table is
// read and written; the listener hears of every iteration, line and second.
void search_run(search_context_t *ctx, const board_t *position, const search_limits_t &limits,
                const search_settings_t &settings, search_shared_t *shared,
                search_listener_t *listener, search_result_t *result);
