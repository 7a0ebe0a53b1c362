// The poll and the limits of a search: the periodic report, the shared flags, the depth, time
// and node limits, and the stop rules after a root search.
#pragma once

#include "search/context.h"

// The poll, every poll_interval nodes (and on the node limit): the periodic report, the
// shared flags and the limits; may abort the search by throwing search_abort_t.
void search_check(search_context_t *ctx);

// Counts a node and polls when the countdown runs out.
inline void search_count_node(search_context_t *ctx) {
  ctx->count.nodes++;
  ctx->poll_countdown--;
  if (ctx->poll_countdown <= 0) {
    ctx->poll_countdown += ctx->poll_interval;
    search_check(ctx);  // may abort the search
  }
}

// The limits ctx is given for a search, and the first poll they ask for.
void search_limits_set(search_context_t *ctx, const search_limits_t &limits);

// The stop rules after a completed root search of the given depth; true when the search should
// end now. Helpers end only when their poll tells them to.
bool search_iteration_ends(search_context_t *ctx, int depth);
