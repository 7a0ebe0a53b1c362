#include "search/limits.h"

#include "search/counters.h"
#include "search/modern.h"
#include "search/report.h"

static constexpr int EasyMoveMargin = 150;    // first-iteration lead of an easy move
static constexpr double EasyMoveShare = 0.2;  // of the soft budget, enough for an easy move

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

// A helper's poll: it publishes its counters and ends when the main thread is done.
static void helper_check(search_context_t *ctx) {
  search_counters_publish(ctx);
  const search_shared_t *shared = ctx->shared;
  if (shared->helpers_stop.load(std::memory_order_relaxed) ||
      shared->quit.load(std::memory_order_relaxed)) {
    throw search_abort_t{};
  }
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
  if (ctx->elapsed >= ctx->report.last_report_time + 1.0) {
    ctx->report.last_report_time = ctx->elapsed;
    ctx->listener->on_progress(search_progress_of(ctx));
  }

  // Quitting ends the search wherever it is; nothing of it is reported.
  if (ctx->shared->quit.load(std::memory_order_relaxed)) throw search_abort_t{};

  const search_limits_t &limits = ctx->limits;
  if (limits.has_depth_cap && ctx->root.iteration_depth > limits.depth_cap) {
    ctx->root.stop_pending = true;
  }
  if (limits.has_time_budget && time_limit_reached(ctx)) ctx->root.stop_pending = true;
  bool node_limit = false;
  if (limits.has_node_limit) {
    const int64_t left = limits.node_limit - search_counters_total(ctx).nodes;
    node_limit = left <= 0 && !node_limit_spared(ctx);
    if (node_limit) {
      ctx->root.stop_pending = true;
    } else if (left > 0 && left < ctx->poll_countdown) {
      ctx->poll_countdown = int(left);  // the next poll falls on the limit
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
}

void search_limits_set(search_context_t *ctx, const search_limits_t &limits) {
  ctx->limits = limits;
  if (ctx->thread_index == 0) {
    // The first poll falls on the node limit when that comes first.
    if (limits.has_node_limit && limits.node_limit < ctx->poll_countdown) {
      ctx->poll_countdown = int(std::max<int64_t>(limits.node_limit, 1));
    }
  } else {
    // Helpers search without limits and stop on the main thread's word, which they hear from a
    // poll every thousand nodes or so.
    ctx->poll_interval = HelperPollInterval;
    ctx->poll_countdown = HelperPollInterval;
    ctx->abort_allowed = true;
  }
}

bool search_iteration_ends(search_context_t *ctx, int depth) {
  if (ctx->multipv_index >= ctx->multipv_last) {
    ctx->completed = ctx->best[0];
    ctx->completed.depth = depth;
  }
  if (ctx->thread_index != 0) return false;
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
  return stop_requested(ctx) || (root.stop_pending && !until_stop(ctx));
}
