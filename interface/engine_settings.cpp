#include "interface/engine_settings.h"

#include "interface/option.h"
#include "interface/strength.h"
#include "search/search.h"
#include "util/util.h"

// "Always", "Never" or anything else (the middle choice of the combo).
static prune_mode_t prune_mode(const option_values_t &options, option_id_t id) {
  const char *text = option_text(options, id);
  if (my_string_equal(text, "Never")) return prune_mode_t::never;
  if (my_string_equal(text, "Always")) return prune_mode_t::always;
  return prune_mode_t::selective;
}

bool settings_modern(const option_values_t &options) {
  // A strength level names its own search; the classic full strength leaves it to the mode.
  const strength_search_t level = strength_from_options(options).search;
  if (level != strength_search_t::as_options) return level == strength_search_t::modern;
  return my_string_equal(option_text(options, OptionEngineMode), "Modern");
}

// Every number is held to its option row's held range (interface/option.cpp): the contempt
// keeps draws below mate scores, a reduction never deepens a child, and the quiescence checks
// stay within their advertised plies: beyond five, quiet checks could keep the first iteration
// going for a very long time.
search_settings_t settings_search(const option_values_t &options) {
  search_settings_t s;
  s.multipv = option_spin(options, OptionMultiPV);
  s.contempt = option_spin(options, OptionContemptFactor);
  s.null_move = prune_mode(options, OptionNullMovePruning);
  s.null_move_reduction = option_spin(options, OptionNullMoveReduction);
  s.verification = prune_mode(options, OptionVerificationSearch);
  s.verification_reduction = option_spin(options, OptionVerificationReduction);
  s.history_pruning = option_bool(options, OptionHistoryPruning);
  s.history_threshold = option_spin(options, OptionHistoryThreshold);
  s.history_research_on_beta = option_bool(options, OptionHistoryResearchOnBeta);
  s.rebel_reductions = option_bool(options, OptionRebelReductions);
  s.futility_pruning = option_bool(options, OptionFutilityPruning);
  s.quick_futility_eval = option_bool(options, OptionQuickFutilityEval);
  s.futility_margin = option_spin(options, OptionFutilityMargin);
  s.extended_futility_margin = option_spin(options, OptionExtendedFutilityMargin);
  s.delta_pruning = option_bool(options, OptionDeltaPruning);
  s.delta_margin = option_spin(options, OptionDeltaMargin);
  s.qs_check_plies = option_spin(options, OptionQuiescenceCheckPlies);
  s.tb_probe_depth = option_spin(options, OptionSyzygyProbeDepth);
  s.tb_probe_limit = option_spin(options, OptionSyzygyProbeLimit);
  s.tb_50_move_rule = option_bool(options, OptionSyzygy50MoveRule);
  s.modern = settings_modern(options);
  s.nnue = option_bool(options, OptionUseNnue);
  return s;
}

// The evaluation holds every derived weight in its own safe window (eval/weight.h).
eval_settings_t settings_eval(const option_values_t &options) {
  eval_settings_t s;
  s.piece_activity = option_spin(options, OptionPieceActivity);
  s.pawn_structure = option_spin(options, OptionPawnStructure);
  s.pawn_shelter = option_spin(options, OptionPawnShelter);
  s.pawn_storm = option_spin(options, OptionPawnStorm);
  s.king_attack = option_spin(options, OptionKingAttack);
  s.passed_pawns = option_spin(options, OptionPassedPawns);
  s.chess_knowledge = option_spin(options, OptionChessKnowledge);
  s.alt_pawn_table = option_bool(options, OptionAltPawnTable);
  s.alt_knight_table = option_bool(options, OptionAltKnightTable);
  s.alt_bishop_table = option_bool(options, OptionAltBishopTable);
  static constexpr option_id_t Values[2][5] = {
      {OptionOpeningPawnValue, OptionOpeningKnightValue, OptionOpeningBishopValue,
       OptionOpeningRookValue, OptionOpeningQueenValue},
      {OptionEndgamePawnValue, OptionEndgameKnightValue, OptionEndgameBishopValue,
       OptionEndgameRookValue, OptionEndgameQueenValue}};
  for (int stage = 0; stage < 2; stage++) {
    for (int kind = 0; kind < 5; kind++)
      s.piece_value[stage][kind] = option_spin(options, Values[stage][kind]);
  }
  s.bishop_pair[0] = option_spin(options, OptionBishopPairOpening);
  s.bishop_pair[1] = option_spin(options, OptionBishopPairEndgame);
  s.queen_knight_combo = option_spin(options, OptionQueenKnightCombo);
  s.rook_bishop_combo = option_spin(options, OptionRookBishopCombo);
  s.bad_trade = option_spin(options, OptionBadTradeValue);
  s.bitbase_pieces = option_spin(options, OptionBitbasePieces);
  return s;
}
