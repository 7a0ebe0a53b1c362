#include "interface/engine_settings.h"

#include <algorithm>

#include "interface/option.h"
#include "search/search.h"
#include "util/util.h"

static constexpr int ContemptMax = 1000;
static constexpr int MarginBound = 30000;  // wide bound that keeps the arithmetic in range
static constexpr int QsCheckPliesMax = 5;
static constexpr int TbProbeDepthMax = 100;
static constexpr int TbProbeLimitMax = 7;

static int option_clamped(option_id_t id, int lo, int hi) {
  return std::clamp(option_int(id), lo, hi);
}

// "Always", "Never" or anything else (the middle choice of the combo).
static prune_mode_t prune_mode(option_id_t id) {
  const char *text = option_text(id);
  if (my_string_equal(text, "Never")) return prune_mode_t::never;
  if (my_string_equal(text, "Always")) return prune_mode_t::always;
  return prune_mode_t::selective;
}

bool settings_modern() { return my_string_equal(option_text(OptionEngineMode), "Modern"); }

// The contempt keeps draws below mate scores, a reduction never deepens a child, and the
// quiescence checks stay within their advertised plies: beyond five, quiet checks could keep
// the first iteration going for a very long time.
search_settings_t settings_search() {
  search_settings_t s;
  s.multipv = option_clamped(OptionMultiPV, 1, MultiPVMax);
  s.contempt = option_clamped(OptionContemptFactor, -ContemptMax, ContemptMax);
  s.null_move = prune_mode(OptionNullMovePruning);
  s.null_move_reduction = option_clamped(OptionNullMoveReduction, 0, SearchDepthMax + 1);
  s.verification = prune_mode(OptionVerificationSearch);
  s.verification_reduction = option_clamped(OptionVerificationReduction, 0, SearchDepthMax + 1);
  s.history_pruning = option_bool(OptionHistoryPruning);
  s.history_threshold = option_clamped(OptionHistoryThreshold, -1000, 1000);
  s.history_research_on_beta = option_bool(OptionHistoryResearchOnBeta);
  s.rebel_reductions = option_bool(OptionRebelReductions);
  s.futility_pruning = option_bool(OptionFutilityPruning);
  s.quick_futility_eval = option_bool(OptionQuickFutilityEval);
  s.futility_margin = option_clamped(OptionFutilityMargin, -MarginBound, MarginBound);
  s.extended_futility_margin =
      option_clamped(OptionExtendedFutilityMargin, -MarginBound, MarginBound);
  s.delta_pruning = option_bool(OptionDeltaPruning);
  s.delta_margin = option_clamped(OptionDeltaMargin, -MarginBound, MarginBound);
  s.qs_check_plies = option_clamped(OptionQuiescenceCheckPlies, 0, QsCheckPliesMax);
  s.tb_probe_depth = option_clamped(OptionSyzygyProbeDepth, 1, TbProbeDepthMax);
  s.tb_probe_limit = option_clamped(OptionSyzygyProbeLimit, 0, TbProbeLimitMax);
  s.tb_50_move_rule = option_bool(OptionSyzygy50MoveRule);
  s.modern = settings_modern();
  return s;
}

// The evaluation holds every derived weight in its own safe window (eval/weight.h).
eval_settings_t settings_eval() {
  eval_settings_t s;
  s.piece_activity = option_int(OptionPieceActivity);
  s.pawn_structure = option_int(OptionPawnStructure);
  s.pawn_shelter = option_int(OptionPawnShelter);
  s.pawn_storm = option_int(OptionPawnStorm);
  s.king_attack = option_int(OptionKingAttack);
  s.passed_pawns = option_int(OptionPassedPawns);
  s.chess_knowledge = option_int(OptionChessKnowledge);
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
      s.piece_value[stage][kind] = option_int(Values[stage][kind]);
  }
  s.bishop_pair[0] = option_int(OptionBishopPairOpening);
  s.bishop_pair[1] = option_int(OptionBishopPairEndgame);
  s.queen_knight_combo = option_int(OptionQueenKnightCombo);
  s.rook_bishop_combo = option_int(OptionRookBishopCombo);
  s.bad_trade = option_int(OptionBadTradeValue);
  s.bitbase_pieces = option_int(OptionBitbasePieces);
  return s;
}
