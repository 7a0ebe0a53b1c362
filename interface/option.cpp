#include "interface/option.h"

#include <climits>
#include <cstdint>

#include "interface/output.h"
#include "util/util.h"

constexpr option_row_t OptionTable[OptionCount] = {
    {OptionHash, "Hash", "16", "spin", "min 4 max 65536"},
    {OptionSearchTime, "Search Time", "0", "spin", "min 0 max 3600"},
    {OptionSearchDepth, "Search Depth", "0", "spin", "min 0 max 20"},
    {OptionPonder, "Ponder", "false", "check", ""},
    {OptionOwnBook, "OwnBook", "true", "check", ""},
    {OptionBookFile, "BookFile", "book_small.bin", "string", ""},
    {OptionMultiPV, "MultiPV", "1", "spin", "min 1 max 10"},
    {OptionBitbasePieces, "Bitbase pieces", "4", "spin", "min 3 max 4"},
    {OptionNullMovePruning, "NullMove Pruning", "Always", "combo",
     "var Always var Fail High var Never"},
    {OptionNullMoveReduction, "NullMove Reduction", "3", "spin", "min 1 max 4"},
    {OptionVerificationSearch, "Verification Search", "Always", "combo",
     "var Always var Endgame var Never"},
    {OptionVerificationReduction, "Verification Reduction", "5", "spin", "min 1 max 6"},
    {OptionHistoryPruning, "History Pruning", "true", "check", ""},
    {OptionHistoryThreshold, "History Threshold", "70", "spin", "min 0 max 100"},
    {OptionHistoryResearchOnBeta, "History Research on Beta", "true", "check", ""},
    {OptionRebelReductions, "Rebel Reductions", "true", "check", ""},
    {OptionFutilityPruning, "Futility Pruning", "true", "check", ""},
    {OptionQuickFutilityEval, "Quick Futility eval", "false", "check", ""},
    {OptionFutilityMargin, "Futility Margin", "125", "spin", "min 0 max 500"},
    {OptionExtendedFutilityMargin, "Extended Futility Margin", "325", "spin", "min 0 max 900"},
    {OptionDeltaPruning, "Delta Pruning", "true", "check", ""},
    {OptionDeltaMargin, "Delta Margin", "50", "spin", "min 0 max 500"},
    {OptionQuiescenceCheckPlies, "Quiescence Check Plies", "1", "spin", "min 0 max 5"},
    {OptionAltPawnTable, "Alt Pawn SQT", "false", "check", ""},
    {OptionAltKnightTable, "Alt Knight SQT", "false", "check", ""},
    {OptionAltBishopTable, "Alt Bishop SQT", "false", "check", ""},
    {OptionChessKnowledge, "Chess Knowledge", "100", "spin", "min 0 max 500"},
    {OptionPieceActivity, "Piece Activity", "100", "spin", "min 0 max 500"},
    {OptionPawnShelter, "Pawn Shelter", "100", "spin", "min 0 max 500"},
    {OptionPawnStorm, "Pawn Storm", "100", "spin", "min 0 max 500"},
    {OptionKingAttack, "King Attack", "100", "spin", "min 0 max 500"},
    {OptionPawnStructure, "Pawn Structure", "100", "spin", "min 0 max 500"},
    {OptionPassedPawns, "Passed Pawns", "100", "spin", "min 0 max 500"},
    {OptionOpeningPawnValue, "Opening Pawn Value", "80", "spin", "min 0 max 10000"},
    {OptionOpeningKnightValue, "Opening Knight Value", "320", "spin", "min 0 max 10000"},
    {OptionOpeningBishopValue, "Opening Bishop Value", "325", "spin", "min 0 max 10000"},
    {OptionOpeningRookValue, "Opening Rook Value", "500", "spin", "min 0 max 10000"},
    {OptionOpeningQueenValue, "Opening Queen Value", "975", "spin", "min 0 max 10000"},
    {OptionEndgamePawnValue, "Endgame Pawn Value", "90", "spin", "min 0 max 10000"},
    {OptionEndgameKnightValue, "Endgame Knight Value", "320", "spin", "min 0 max 10000"},
    {OptionEndgameBishopValue, "Endgame Bishop Value", "325", "spin", "min 0 max 10000"},
    {OptionEndgameRookValue, "Endgame Rook Value", "500", "spin", "min 0 max 10000"},
    {OptionEndgameQueenValue, "Endgame Queen Value", "975", "spin", "min 0 max 10000"},
    {OptionBishopPairOpening, "Bishop Pair Opening", "50", "spin", "min 0 max 1000"},
    {OptionBishopPairEndgame, "Bishop Pair Endgame", "50", "spin", "min 0 max 1000"},
    {OptionQueenKnightCombo, "Queen Knight combo", "15", "spin", "min 0 max 1000"},
    {OptionRookBishopCombo, "Rook Bishop combo", "15", "spin", "min 0 max 1000"},
    {OptionBadTradeValue, "Bad Trade Value", "50", "spin", "min 0 max 1000"},
    {OptionContemptFactor, "Contempt Factor", "0", "spin", "min -1000 max 1000"},
    {OptionThreads, "Threads", "1", "spin", "min 1 max 256"},
    {OptionMoveOverhead, "Move Overhead", "1000", "spin", "min 0 max 5000"},
    {OptionClearHash, "Clear Hash", "", "button", ""},
    {OptionUciAnalyseMode, "UCI_AnalyseMode", "false", "check", ""},
    {OptionUciChess960, "UCI_Chess960", "false", "check", ""},
    {OptionSyzygyPath, "SyzygyPath", "<empty>", "string", ""},
    {OptionSyzygyProbeDepth, "SyzygyProbeDepth", "1", "spin", "min 1 max 100"},
    {OptionSyzygy50MoveRule, "Syzygy50MoveRule", "true", "check", ""},
    {OptionSyzygyProbeLimit, "SyzygyProbeLimit", "7", "spin", "min 0 max 7"},
    {OptionUciLimitStrength, "UCI_LimitStrength", "false", "check", ""},
    {OptionUciElo, "UCI_Elo", "1350", "spin", "min 1350 max 2100"},
    {OptionEngineMode, "Engine Mode", "Classic", "combo", "var Classic var Modern"},
};

// Each row sits at the index its identifier names.
static constexpr bool table_is_in_order() {
  for (int i = 0; i < OptionCount; i++) {
    if (OptionTable[i].id != i) return false;
  }
  return true;
}
static_assert(table_is_in_order(), "option rows must follow the order of option_id_t");

// The current values, heap copies owned here.
static const char *CurrentText[OptionCount];

void option_init() {
  for (int i = 0; i < OptionCount; i++) my_string_set(&CurrentText[i], OptionTable[i].default_text);
}

void option_list() {
  for (int i = 0; i < OptionCount; i++) {
    const option_row_t &row = OptionTable[i];
    if (option_is_button(i)) {
      send("option name %s type %s", row.name, row.uci_type);
    } else if (row.limits_text[0] != '\0') {
      send("option name %s type %s default %s %s", row.name, row.uci_type, CurrentText[i],
           row.limits_text);
    } else {
      send("option name %s type %s default %s", row.name, row.uci_type, CurrentText[i]);
    }
  }
}

int option_find(const char *name) {
  for (int i = 0; i < OptionCount; i++) {
    if (my_string_equal(OptionTable[i].name, name)) return i;
  }
  return -1;
}

bool option_set(const char *name, const char *value) {
  const int id = option_find(name);
  if (id < 0) return false;
  my_string_set(&CurrentText[id], value);
  return true;
}

const char *option_text(option_id_t id) { return CurrentText[id]; }

bool option_is_button(int id) {
  return id >= 0 && id < OptionCount && my_string_equal(OptionTable[id].uci_type, "button");
}

int option_int(option_id_t id) {
  // Saturated rather than overflowing, so every text gives a defined number.
  const int64_t value = my_atoll(CurrentText[id]);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int(value);
}

bool option_bool(option_id_t id) {
  const char *text = CurrentText[id];
  return my_string_equal(text, "true") || my_string_equal(text, "yes") ||
         my_string_equal(text, "1");
}
