// The counters of a search over its threads: each thread counts its own and publishes them at
// its polls; the main thread's totals add what the others published.
#pragma once

#include "search/types.h"

// Makes ctx's counters visible to the main thread's totals.
void search_counters_publish(search_context_t *ctx);
// Sets ctx's published counters back to zero, for a new search.
void search_counters_unpublish(search_context_t *ctx);
// ctx's own counters and the other threads' as of their last poll.
search_counters_t search_counters_total(const search_context_t *ctx);
// The exact sum over stopped threads.
search_counters_t search_counters_sum(const search_context_t *const contexts[], int count);
