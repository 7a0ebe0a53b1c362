/*
 * Turns the engine's settings into the numbers the evaluation computes with; the piece-square and
 * material builders convert their own share of the settings.
 */
#include "eval/eval_params.h"

#include "eval/pawn.h"
#include "eval/pst.h"
#include "eval/weight.h"
#include "position/value.h"

void eval_params_build(eval_params_t *params, const eval_settings_t &settings) {
  pst_build(&params->pst, settings);
  material_params_build(&params->material, settings);
  params->pawn_weight = pawn_weight_from(settings);
  params->activity_weight = weight_from_percent(settings.piece_activity);
  params->passed_weight = weight_from_percent(settings.passed_pawns);
  params->shelter_weight = weight_from_percent(settings.pawn_shelter);
  // Integer division makes 100 percent 10 here and 20 for the king attack below; a percentage of 1
  // to 9 becomes 0.
  params->storm_weight = weight_clamp(settings.pawn_storm / 10);
  params->king_attack_weight = weight_clamp(settings.king_attack / 5);
  // "Chess Knowledge" at its maximum turns the lazy exit off.
  const int knowledge = settings.chess_knowledge;
  params->lazy_margin = knowledge == 500 ? ValueMateBound : weight_clamp(knowledge / 2);
}
