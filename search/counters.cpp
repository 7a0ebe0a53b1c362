/*
 * Lets one thread total the counters of all while they are still searching, without locks. A
 * thread raises its plain count and copies it into its published atomics; search_counters_total
 * reads only those atomics of other threads, whereas search_counters_sum reads the plain counts
 * and so needs the threads stopped.
 */
#include "search/counters.h"

#include "search/context.h"

void search_counters_publish(search_context_t *ctx) {
  // Stores the running total, not an increment. With relaxed order a reader may see the new nodes
  // beside an older tb_hits.
  ctx->published.nodes.store(ctx->count.nodes, std::memory_order_relaxed);
  ctx->published.trans_fresh.store(ctx->count.trans_fresh, std::memory_order_relaxed);
  ctx->published.tb_hits.store(ctx->count.tb_hits, std::memory_order_relaxed);
}

void search_counters_unpublish(search_context_t *ctx) {
  ctx->published.nodes.store(0, std::memory_order_relaxed);
  ctx->published.trans_fresh.store(0, std::memory_order_relaxed);
  ctx->published.tb_hits.store(0, std::memory_order_relaxed);
}

search_counters_t search_counters_total(const search_context_t *ctx) {
  search_counters_t total = ctx->count;
  const search_shared_t *shared = ctx->shared;
  if (shared->thread_count <= 1) return total;
  for (int i = 0; i < shared->thread_count; i++) {
    const search_context_t *other = shared->contexts[i];
    // ctx is already in total through its count; adding its published copy would count the same
    // nodes twice.
    if (other == ctx) continue;
    total.nodes += other->published.nodes.load(std::memory_order_relaxed);
    total.trans_fresh += other->published.trans_fresh.load(std::memory_order_relaxed);
    total.tb_hits += other->published.tb_hits.load(std::memory_order_relaxed);
  }
  return total;
}

search_counters_t search_counters_sum(const search_context_t *const contexts[], int count) {
  search_counters_t sum;
  for (int i = 0; i < count; i++) {
    sum.nodes += contexts[i]->count.nodes;
    sum.trans_fresh += contexts[i]->count.trans_fresh;
    sum.tb_hits += contexts[i]->count.tb_hits;
  }
  return sum;
}
