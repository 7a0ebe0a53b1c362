// The modern search's time rule with a clock: the soft budget of the time plan scaled by how
// stable the iterations are (a falling score and best-move changes want more time, a best move
// that stays wants less). The hard limit is the driver's (search/limits.cpp).
#pragma once

struct search_context_t;

// The main thread's state of the rule, reset at every search start.
struct modern_time_t {
  double best_move_changes;  // decayed count of root best-move changes
  int last_best_move;
  int stable_iterations;  // completed iterations with the same best move
  int previous_value;
  bool has_previous;
  double factor;  // the soft budget's scale, from the last completed iteration
};

void modern_time_reset(modern_time_t *time);
// The root's best move changed during an iteration.
inline void modern_time_best_move_changed(modern_time_t *time) { time->best_move_changes += 1.0; }
// After a completed iteration of the main thread: updates the factor and answers whether
// another iteration is not worth starting.
bool modern_iteration_time_up(search_context_t *ctx, int depth);
// At a poll: whether the time scaled by the factor is up.
bool modern_poll_time_up(const search_context_t *ctx);
