#include "search/limits.h"

#include <algorithm>

#include "search/counters.h"
#include "search/modern_time.h"
#include "search/report.h"

static constexpr int EasyMoveMargin = 150;         // first-iteration lead of an easy move
static constexpr double EasyMoveShare = 0.2;       // of the soft budget, enough for an easy move
static constexpr int NodeBudgetSlack = 256;        // nodes a shared node limit may be passed by
static constexpr int MainPollWithHelpers = 1024;   // the main thread's poll when helpers run
static constexpr double StopAllowanceShare = 0.2;  // of the hard limit, at most

static bool until_stop(const search_context_t *ctx) {
  return ctx->shared->until_stop.load(std::memory_order_relaxed);
}

static bool stop_requested(const search_context_t *ctx) {
  return ctx->shared->stop.load(std::memory_order_relaxed);
}

static bool time_limit_reached(const search_context_t *ctx) {
  const search_limits_t &limits = ctx->limits;
  const search_root_t &root = ctx->root;
  const double elapsed = ctx->elapsed;
  if (elapsed >= limits.hard_time_budget) return true;
  // Engine Mode "Modern": its own soft limit, scaled by the stability of the iterations.
  if (ctx->settings.modern) return modern_poll_time_up(ctx);
  // The soft limit only ends an iteration that is still on its first move and stable.
  return elapsed >= limits.soft_time_budget && !root.fail_low_now && !root.fail_low_before &&
         root.current_index == 0;
}

// A node limit shared by several threads: this thread's nodes since its last poll join the
// shared sum, and its next poll comes when its share of the nodes left is spent, so that all
// threads together pass the limit by a few nodes each at most. The nodes left (<= 0: reached).
static int64_t node_budget_poll(search_context_t *ctx) {
  search_shared_t *shared = ctx->shared;
  const int64_t fresh = ctx->count.nodes - ctx->nodes_in_budget;
  ctx->nodes_in_budget = ctx->count.nodes;
  const int64_t spent = shared->node_spent.fetch_add(fresh, std::memory_order_relaxed) + fresh;
  const int64_t left = shared->node_budget - spent;
  // The nodes the others may have searched and not yet added stay within NodeBudgetSlack.
  const int threads = std::max(shared->thread_count, 1);
  const int64_t most = std::clamp(NodeBudgetSlack / threads, 16, HelperPollInterval);
  const int64_t share = std::clamp<int64_t>(left / threads, 1, most);
  if (share < ctx->poll_countdown) ctx->poll_countdown = int(share);
  return left;
}

// A helper's poll: it publishes its counters and ends when the main thread is done or the
// shared node limit is reached.
static void helper_check(search_context_t *ctx) {
  search_counters_publish(ctx);
  const search_shared_t *shared = ctx->shared;
  if (shared->helpers_stop.load(std::memory_order_relaxed) ||
      shared->quit.load(std::memory_order_relaxed)) {
    throw search_abort_t{};
  }
  if (shared->node_budget > 0 && node_budget_poll(ctx) <= 0) throw search_abort_t{};
}

// The node limit waits for the end of the first iteration, which has not come yet.
static bool node_limit_spared(const search_context_t *ctx) {
  return ctx->limits.node_limit_spares_first && ctx->completed.depth == 0;
}

void search_check(search_context_t *ctx) {
  if (ctx->thread_index != 0) {
    helper_check(ctx);
    return;
  }
  search_update_current(ctx);
  // Without search threads the command loop hears its input from here (stop sets the flag
  // tested below).
  if (ctx->shared->hear_input != nullptr) ctx->shared->hear_input();

  // Quitting ends the search wherever it is; nothing of it is reported.
  if (ctx->shared->quit.load(std::memory_order_relaxed)) throw search_abort_t{};

  const search_limits_t &limits = ctx->limits;
  // Ponderhit with helpers: a stop the time rules owed at an iteration end while pondering
  // holds, though the helpers' finds may have changed the best move since.
  if (ctx->root.stop_owed && !until_stop(ctx)) {
    ctx->root.stop_owed = false;
    ctx->root.stop_pending = true;
  }
  if (limits.has_depth_cap && ctx->root.iteration_depth > limits.depth_cap) {
    ctx->root.stop_pending = true;
  }
  if (limits.has_time_budget && time_limit_reached(ctx)) ctx->root.stop_pending = true;
  bool node_limit = false;
  if (limits.has_node_limit) {
    // With one thread the next poll falls on the limit exactly.
    const int64_t left = ctx->shared->node_budget > 0
                             ? node_budget_poll(ctx)
                             : limits.node_limit - search_counters_total(ctx).nodes;
    // The node limit ends the search once a line with a score exists.
    node_limit = left <= 0 && !node_limit_spared(ctx) && ctx->line_reported;
    if (node_limit) {
      ctx->root.stop_pending = true;
    } else if (left > 0 && left < ctx->poll_countdown) {
      ctx->poll_countdown = int(left);
    }
  }

  if (ctx->abort_allowed && (stop_requested(ctx) || (ctx->root.stop_pending && !until_stop(ctx)))) {
    throw search_abort_t{};
  }
  // The first iteration, which can take long with many pieces about, ends only for a stop, the
  // hard time limit or the node limit.
  const bool hard_limit =
      limits.has_time_budget && !until_stop(ctx) && ctx->elapsed >= limits.hard_time_budget;
  if (!ctx->abort_allowed &&
      (stop_requested(ctx) || hard_limit || (node_limit && !until_stop(ctx)))) {
    throw search_abort_t{};
  }
  // The once-a-second counters, only from a poll that goes on: the search's final report
  // prints them anyway.
  if (ctx->elapsed >= ctx->report.last_report_time + 1.0) {
    ctx->report.last_report_time = ctx->elapsed;
    ctx->listener->on_progress(search_progress_of(ctx));
  }
}

void search_limits_set(search_context_t *ctx, const search_limits_t &limits) {
  ctx->limits = limits;
  if (ctx->thread_index == 0 && ctx->shared->thread_count > 1) {
    // With helpers the main thread may get a fraction of a core: it polls more often, and it
    // stops as much before the hard limit as it overran it lately (a bounded share of it), so
    // that its answer still comes within the budget.
    ctx->poll_interval = MainPollWithHelpers;
    ctx->poll_countdown = MainPollWithHelpers;
    search_limits_t &own = ctx->limits;
    if (own.has_time_budget) {
      double late = 0.0;
      for (const double l : ctx->shared->stop_lateness) late = std::max(late, l);
      late = std::min(late, StopAllowanceShare * own.hard_time_budget);
      own.hard_time_budget -= late;
      own.soft_time_budget = std::min(own.soft_time_budget, own.hard_time_budget);
    }
  }
  if (ctx->thread_index == 0) {
    // The first poll falls on the node limit when that comes first.
    if (limits.has_node_limit && limits.node_limit < ctx->poll_countdown) {
      ctx->poll_countdown = int(std::max<int64_t>(limits.node_limit, 1));
    }
  } else {
    // Helpers search without limits of their own and stop on the main thread's word, which they
    // hear from a poll every thousand nodes or so, or on the shared node limit.
    ctx->poll_interval = HelperPollInterval;
    ctx->poll_countdown = HelperPollInterval;
    ctx->abort_allowed = true;
  }
  // A shared node limit: the first poll comes after this thread's share of what is left (a
  // helper may start after the others have spent much of it).
  if (ctx->shared->node_budget > 0) node_budget_poll(ctx);
}

bool search_iteration_ends(search_context_t *ctx, int depth) {
  if (ctx->multipv_index >= ctx->multipv_last) {
    ctx->completed = ctx->best[0];
    ctx->completed.depth = depth;
  }
  if (ctx->thread_index != 0) {
    std::lock_guard<std::mutex> lock(ctx->completed_mutex);
    ctx->completed_published = ctx->completed;
    return false;
  }
  search_root_t &root = ctx->root;
  const search_limits_t &limits = ctx->limits;
  const list_t &list = root.root_list;
  const bool last_line = ctx->multipv_index >= ctx->multipv_last;

  if (depth == 1 && list.count >= 2 && list.scores[0] >= list.scores[1] + EasyMoveMargin) {
    root.easy_move = true;
  }
  if (depth >= 2) {
    root.fail_low_before = root.fail_low_now;
    root.fail_low_now = false;
  }
  root.previous_value = ctx->best[ctx->multipv_index].value;

  if (limits.has_depth_cap && last_line && depth >= limits.depth_cap) root.stop_pending = true;
  // A node limit that has waited for the first iteration ends the search once it is over.
  if (limits.node_limit_spares_first && limits.has_node_limit && !node_limit_spared(ctx) &&
      search_counters_total(ctx).nodes >= limits.node_limit) {
    root.stop_pending = true;
  }
  if (limits.has_time_budget && ctx->settings.modern) {
    // Engine Mode "Modern": its own rule for another iteration.
    if (last_line && modern_iteration_time_up(ctx, depth)) root.stop_pending = true;
  } else if (limits.has_time_budget) {
    const double elapsed = ctx->elapsed;
    // Another iteration would not fit, or the move is obvious.
    if (elapsed * 2.0 >= limits.soft_time_budget && !root.fail_low_before) {
      root.stop_pending = true;
    }
    if (elapsed >= EasyMoveShare * limits.soft_time_budget && root.easy_move) {
      root.stop_pending = true;
    }
  }
  // With helpers, a stop owed while pondering is kept for the ponderhit.
  if (root.stop_pending && until_stop(ctx) && ctx->shared->thread_count > 1) root.stop_owed = true;
  return stop_requested(ctx) || (root.stop_pending && !until_stop(ctx));
}
