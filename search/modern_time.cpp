/*
 * Decides when the clock should stop the search. Each completed iteration turns the score trend,
 * the best-move changes and the run of equal best moves into one factor, which scales the soft
 * budget both for starting another iteration and for the polls during it.
 */
#include "search/modern_time.h"

#include <algorithm>

#include "position/move.h"
#include "search/context.h"
#include "search/modern_state.h"

static constexpr double FallingPerCentipawn = 0.01;
static constexpr double FallingMin = 0.6;
static constexpr double FallingMax = 1.7;
static constexpr double ChangeWeight = 1.5;
static constexpr double ChangeDecay = 0.5;
static constexpr int StableLong = 6;  // iterations with the same best move
static constexpr int StableShort = 3;
static constexpr double StableLongFactor = 0.7;
static constexpr double StableShortFactor = 0.85;
static constexpr double FactorMin = 0.35;
static constexpr double FactorMax = 2.5;
static constexpr double IterationShare = 0.6;  // no new iteration past this share of the time
static constexpr double PollShare = 1.4;       // the search ends at this share of the time

void modern_time_reset(modern_time_t *time) {
  *time = modern_time_t{0.0, NoMove, 0, 0, false, 1.0};
}

bool modern_iteration_time_up(search_context_t *ctx, int depth) {
  modern_time_t *t = &ctx->modern->time;
  const search_best_t &best = ctx->best[0];
  double falling = 1.0;
  if (t->has_previous) {
    // A drop of 50 gives 1.5; the clamp takes hold at a drop of 70 or a rise of 40.
    falling = std::clamp(1.0 + (t->previous_value - best.value) * FallingPerCentipawn, FallingMin,
                         FallingMax);
  }
  t->stable_iterations = best.move == t->last_best_move ? t->stable_iterations + 1 : 0;
  t->last_best_move = best.move;
  const double stability = t->stable_iterations >= StableLong    ? StableLongFactor
                           : t->stable_iterations >= StableShort ? StableShortFactor
                                                                 : 1.0;
  // One fresh change gives 2.5; halved after the iteration, it still gives 1.75 in the next.
  const double instability = 1.0 + ChangeWeight * t->best_move_changes;
  t->factor = std::clamp(falling * instability * stability, FactorMin, FactorMax);
  t->best_move_changes *= ChangeDecay;
  t->previous_value = best.value;
  t->has_previous = depth >= 1;
  // With a budget of 10 and factor 1, no iteration starts from 6 on, while a running one may last
  // until 14.
  return ctx->elapsed >= IterationShare * ctx->limits.soft_time_budget * t->factor;
}

bool modern_poll_time_up(const search_context_t *ctx) {
  return ctx->elapsed >= PollShare * ctx->limits.soft_time_budget * ctx->modern->time.factor;
}
