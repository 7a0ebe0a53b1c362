#include "interface/engine_settings.h"

#include "interface/option.h"
#include "search/search.h"
#include "util/util.h"

// "Always", "Never" or anything else (the middle choice of the combo).
static prune_mode_t prune_mode(option_id_t id) {
  const char *text = option_text(id);
  if (my_string_equal(text, "Never")) return prune_mode_t::never;
  if (my_string_equal(text, "Always")) return prune_mode_t::always;
  return prune_mode_t::selective;
}

bool settings_modern() { return my_string_equal(option_text(OptionEngineMode), "Modern"); }

// Every number is held to its option row's held range (interface/option.cpp): the contempt
// keeps draws below mate scores, a reduction never deepens a child, and the quiescence checks
// stay within their advertised plies: beyond five, quiet checks could keep the first iteration
// going for a very long time.
search_settings_t settings_search() {
  search_settings_t s;
  s.multipv = option_spin(OptionMultiPV);
  s.contempt = option_spin(OptionContemptFactor);
  s.null_move = prune_mode(OptionNullMovePruning);
  s.null_move_reduction = option_spin(OptionNullMoveReduction);
  s.verification = prune_mode(OptionVerificationSearch);
  s.verification_reduction = option_spin(OptionVerificationReduction);
  s.history_pruning = option_bool(OptionHistoryPruning);
  s.history_threshold = option_spin(OptionHistoryThreshold);
  s.history_research_on_beta = option_bool(OptionHistoryResearchOnBeta);
  s.rebel_reductions = option_bool(OptionRebelReductions);
  s.futility_pruning = option_bool(OptionFutilityPruning);
  s.quick_futility_eval = option_bool(OptionQuickFutilityEval);
  s.futility_margin = option_spin(OptionFutilityMargin);
  s.extended_futility_margin = option_spin(OptionExtendedFutilityMargin);
  s.delta_pruning = option_bool(OptionDeltaPruning);
  s.delta_margin = option_spin(OptionDeltaMargin);
  s.qs_check_plies = option_spin(OptionQuiescenceCheckPlies);
  s.tb_probe_depth = option_spin(OptionSyzygyProbeDepth);
  s.tb_probe_limit = option_spin(OptionSyzygyProbeLimit);
  s.tb_50_move_rule = option_bool(OptionSyzygy50MoveRule);
  s.modern = settings_modern();
  s.nnue = option_bool(OptionUseNnue);
  return s;
}

// The evaluation holds every derived weight in its own safe window (eval/weight.h).
eval_settings_t settings_eval() {
  eval_settings_t s;
  s.piece_activity = option_spin(OptionPieceActivity);
  s.pawn_structure = option_spin(OptionPawnStructure);
  s.pawn_shelter = option_spin(OptionPawnShelter);
  s.pawn_storm = option_spin(OptionPawnStorm);
  s.king_attack = option_spin(OptionKingAttack);
  s.passed_pawns = option_spin(OptionPassedPawns);
  s.chess_knowledge = option_spin(OptionChessKnowledge);
  s.alt_pawn_table = option_bool(OptionAltPawnTable);
  s.alt_knight_table = option_bool(OptionAltKnightTable);
  s.alt_bishop_table = option_bool(OptionAltBishopTable);
  static constexpr option_id_t Values[2][5] = {
      {OptionOpeningPawnValue, OptionOpeningKnightValue, OptionOpeningBishopValue,
       OptionOpeningRookValue, OptionOpeningQueenValue},
      {OptionEndgamePawnValue, OptionEndgameKnightValue, OptionEndgameBishopValue,
       OptionEndgameRookValue, OptionEndgameQueenValue}};
  for (int stage = 0; stage < 2; stage++) {
    for (int kind = 0; kind < 5; kind++)
      s.piece_value[stage][kind] = option_spin(Values[stage][kind]);
  }
  s.bishop_pair[0] = option_spin(OptionBishopPairOpening);
  s.bishop_pair[1] = option_spin(OptionBishopPairEndgame);
  s.queen_knight_combo = option_spin(OptionQueenKnightCombo);
  s.rook_bishop_combo = option_spin(OptionRookBishopCombo);
  s.bad_trade = option_spin(OptionBadTradeValue);
  s.bitbase_pieces = option_spin(OptionBitbasePieces);
  return s;
}
