/*
 * Keeps every option's current value as text in a record that runs parallel to one constant table,
 * so an identifier, its row and its text share one index. A name given to option_set becomes that
 * index through option_find, and the text is stored without a look at the row's type or range.
 * Meaning comes only on reading: option_int, option_spin and option_bool parse the text again at
 * each call, and option_spin alone applies a range. Compile-time checks tie the table to the enum
 * and to limits of the search.
 */
#include "interface/option.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "interface/output.h"
#include "search/trans.h"
#include "search/types.h"
#include "util/util.h"

// Row builders. A spin is held for use to the range it shows, unless spin_held() gives a
// wider range or spin_any() lets every int through.
static constexpr option_row_t spin(option_id_t id, const char *name, const char *value, int min,
                                   int max) {
  // The shown range is passed twice, so "MultiPV" set to 25 is stored as "25" but read by
  // option_spin as 10.
  return {id, name, value, option_type_t::spin, min, max, min, max};
}
static constexpr option_row_t spin_held(option_id_t id, const char *name, const char *value,
                                        int min, int max, int held_min, int held_max) {
  // The GUI and option_spin see different limits: "Search Depth" set to 40 reads as 40 although
  // the maximum shown is 20, and -5 reads as 0.
  return {id, name, value, option_type_t::spin, min, max, held_min, held_max};
}
static constexpr option_row_t spin_any(option_id_t id, const char *name, const char *value, int min,
                                       int max) {
  // With the whole int range held, the clamp in option_spin changes nothing. Whoever reads such a
  // row must cope with zero and negative numbers.
  return {id, name, value, option_type_t::spin, min, max, INT_MIN, INT_MAX};
}
static constexpr option_row_t check(option_id_t id, const char *name, const char *value) {
  // The members left out take the defaults of option_row_t. The held range is then 0 .. 0, so
  // option_spin would give 0 for such a row whatever its text.
  return {id, name, value, option_type_t::check};
}
static constexpr option_row_t text(option_id_t id, const char *name, const char *value) {
  return {id, name, value, option_type_t::string};
}
static constexpr option_row_t combo(option_id_t id, const char *name, const char *value,
                                    const char *vars) {
  // The zeros only fill the range members that come before vars. The listing sends vars word for
  // word, so the string has to carry its own "var" keywords.
  return {id, name, value, option_type_t::combo, 0, 0, 0, 0, vars};
}
static constexpr option_row_t button(option_id_t id, const char *name) {
  return {id, name, "", option_type_t::button};
}

// The held ranges wider than the shown ones are the ranges the engine has always taken:
// - "Hash": any number; trans_size_bytes() gives a size below the minimum its own meaning (16 MB
//   at start-up) and "setoption" leaves an allocated table as it is for one; above the maximum
//   the table has the maximum.
// - "Search Time", "Search Depth": any positive number replaces the go limit (0 leaves it).
// - the reductions: any depth the search can make (a reduction never deepens a child).
// - "History Threshold" and the margins: wide windows that keep the search's arithmetic sound.
// - the evaluation's weights and values: any number; the evaluation holds what it derives from
//   them in its own windows (eval/weight.h).
static constexpr int ReductionMax = SearchDepthMax + 1;
// Applied with both signs: a threshold read for use lies in -1000 .. 1000.
static constexpr int HistoryThresholdHeld = 1000;
static constexpr int MarginHeld = 30000;

// The extern declaration in the header gives this constexpr array external linkage; without it the
// table would be private to this file. A surplus row does not compile, and a forgotten one leaves
// a zero-filled last row, which table_is_in_order rejects.
constexpr option_row_t OptionTable[OptionCount] = {
    spin_any(OptionHash, "Hash", "16", 4, 65536),
    spin_held(OptionSearchTime, "Search Time", "0", 0, 3600, 0, INT_MAX),
    spin_held(OptionSearchDepth, "Search Depth", "0", 0, 20, 0, INT_MAX),
    check(OptionPonder, "Ponder", "false"),
    check(OptionOwnBook, "OwnBook", "true"),
    text(OptionBookFile, "BookFile", "book_small.bin"),
    spin(OptionMultiPV, "MultiPV", "1", 1, 10),
    spin_any(OptionBitbasePieces, "Bitbase pieces", "4", 3, 4),
    combo(OptionNullMovePruning, "NullMove Pruning", "Always",
          "var Always var Fail High var Never"),
    spin_held(OptionNullMoveReduction, "NullMove Reduction", "3", 1, 4, 0, ReductionMax),
    combo(OptionVerificationSearch, "Verification Search", "Always",
          "var Always var Endgame var Never"),
    spin_held(OptionVerificationReduction, "Verification Reduction", "5", 1, 6, 0, ReductionMax),
    check(OptionHistoryPruning, "History Pruning", "true"),
    spin_held(OptionHistoryThreshold, "History Threshold", "70", 0, 100, -HistoryThresholdHeld,
              HistoryThresholdHeld),
    check(OptionHistoryResearchOnBeta, "History Research on Beta", "true"),
    check(OptionRebelReductions, "Rebel Reductions", "true"),
    check(OptionFutilityPruning, "Futility Pruning", "true"),
    check(OptionQuickFutilityEval, "Quick Futility eval", "false"),
    spin_held(OptionFutilityMargin, "Futility Margin", "125", 0, 500, -MarginHeld, MarginHeld),
    spin_held(OptionExtendedFutilityMargin, "Extended Futility Margin", "325", 0, 900, -MarginHeld,
              MarginHeld),
    check(OptionDeltaPruning, "Delta Pruning", "true"),
    spin_held(OptionDeltaMargin, "Delta Margin", "50", 0, 500, -MarginHeld, MarginHeld),
    spin(OptionQuiescenceCheckPlies, "Quiescence Check Plies", "1", 0, 5),
    check(OptionAltPawnTable, "Alt Pawn SQT", "false"),
    check(OptionAltKnightTable, "Alt Knight SQT", "false"),
    check(OptionAltBishopTable, "Alt Bishop SQT", "false"),
    spin_any(OptionChessKnowledge, "Chess Knowledge", "100", 0, 500),
    spin_any(OptionPieceActivity, "Piece Activity", "100", 0, 500),
    spin_any(OptionPawnShelter, "Pawn Shelter", "100", 0, 500),
    spin_any(OptionPawnStorm, "Pawn Storm", "100", 0, 500),
    spin_any(OptionKingAttack, "King Attack", "100", 0, 500),
    spin_any(OptionPawnStructure, "Pawn Structure", "100", 0, 500),
    spin_any(OptionPassedPawns, "Passed Pawns", "100", 0, 500),
    spin_any(OptionOpeningPawnValue, "Opening Pawn Value", "80", 0, 10000),
    spin_any(OptionOpeningKnightValue, "Opening Knight Value", "320", 0, 10000),
    spin_any(OptionOpeningBishopValue, "Opening Bishop Value", "325", 0, 10000),
    spin_any(OptionOpeningRookValue, "Opening Rook Value", "500", 0, 10000),
    spin_any(OptionOpeningQueenValue, "Opening Queen Value", "975", 0, 10000),
    spin_any(OptionEndgamePawnValue, "Endgame Pawn Value", "90", 0, 10000),
    spin_any(OptionEndgameKnightValue, "Endgame Knight Value", "320", 0, 10000),
    spin_any(OptionEndgameBishopValue, "Endgame Bishop Value", "325", 0, 10000),
    spin_any(OptionEndgameRookValue, "Endgame Rook Value", "500", 0, 10000),
    spin_any(OptionEndgameQueenValue, "Endgame Queen Value", "975", 0, 10000),
    spin_any(OptionBishopPairOpening, "Bishop Pair Opening", "50", 0, 1000),
    spin_any(OptionBishopPairEndgame, "Bishop Pair Endgame", "50", 0, 1000),
    spin_any(OptionQueenKnightCombo, "Queen Knight combo", "15", 0, 1000),
    spin_any(OptionRookBishopCombo, "Rook Bishop combo", "15", 0, 1000),
    spin_any(OptionBadTradeValue, "Bad Trade Value", "50", 0, 1000),
    spin(OptionContemptFactor, "Contempt Factor", "0", -1000, 1000),
    spin(OptionThreads, "Threads", "1", 1, 256),
    spin(OptionMoveOverhead, "Move Overhead", "1000", 0, 5000),
    button(OptionClearHash, "Clear Hash"),
    check(OptionUciAnalyseMode, "UCI_AnalyseMode", "false"),
    check(OptionUciChess960, "UCI_Chess960", "false"),
    text(OptionSyzygyPath, "SyzygyPath", "<empty>"),
    spin(OptionSyzygyProbeDepth, "SyzygyProbeDepth", "1", 1, 100),
    check(OptionSyzygy50MoveRule, "Syzygy50MoveRule", "true"),
    spin(OptionSyzygyProbeLimit, "SyzygyProbeLimit", "7", 0, 7),
    check(OptionUciLimitStrength, "UCI_LimitStrength", "false"),
    spin(OptionUciElo, "UCI_Elo", "1350", 1350, 2500),
    combo(OptionEngineMode, "Engine Mode", "Classic", "var Classic var Modern"),
    check(OptionUseNnue, "Use NNUE", "true"),
    text(OptionEvalFile, "EvalFile", "<built-in>"),
    check(OptionUciShowWdl, "UCI_ShowWDL", "false"),
};

// Each row sits at the index its identifier names.
static constexpr bool table_is_in_order() {
  for (int i = 0; i < OptionCount; i++) {
    // A zero-filled row has id 0, so it fails here at any index but 0, just as a swapped or
    // skipped row does.
    if (OptionTable[i].id != i) return false;
  }
  return true;
}
static_assert(table_is_in_order(), "option rows must follow the order of option_id_t");

// A spin starts inside what it shows and holds at least what it shows.
static constexpr bool spins_are_sound() {
  for (const option_row_t &row : OptionTable) {
    if (row.type != option_type_t::spin) continue;
    // Together these give held_min <= min <= max <= held_max. std::clamp in option_spin depends on
    // it, as its behaviour is undefined when the low bound exceeds the high one.
    if (row.min > row.max || row.held_min > row.min || row.held_max < row.max) return false;
  }
  return true;
}
static_assert(spins_are_sound(), "a spin's held range must hold its shown range");

// What the layers below can hold.
static_assert(OptionTable[OptionMultiPV].held_min == 1 &&
              OptionTable[OptionMultiPV].held_max == MultiPVMax);
// This compares the maximum shown, not the one held, because the "Hash" row holds any int.
static_assert(OptionTable[OptionHash].max == TransMaxMegabytes);

option_values_t::option_values_t() { option_init(this); }

void option_init(option_values_t *values) {
  // Assignment copies the default into the string, so this serves a fresh record and a used one
  // alike. Pointers obtained earlier from option_text must not be used afterwards.
  for (int i = 0; i < OptionCount; i++) values->text[i] = OptionTable[i].default_text;
}

const char *option_type_name(option_type_t type) {
  // There is no default case, so a compiler that warns about unhandled enumerators points here
  // when a type is added.
  switch (type) {
    case option_type_t::spin:
      return "spin";
    case option_type_t::check:
      return "check";
    case option_type_t::string:
      return "string";
    case option_type_t::combo:
      return "combo";
    case option_type_t::button:
      return "button";
  }
  return "";
}

void option_list(const option_values_t &values) {
  for (int i = 0; i < OptionCount; i++) {
    const option_row_t &row = OptionTable[i];
    const char *type = option_type_name(row.type);
    switch (row.type) {
      case option_type_t::button:
        send("option name %s type %s", row.name, type);
        break;
      case option_type_t::spin:
        // The stored text goes out unclamped beside the shown range: after "Search Depth" is set
        // to 40, the line says default 40 min 0 max 20.
        send("option name %s type %s default %s min %d max %d", row.name, type,
             values.text[i].c_str(), row.min, row.max);
        break;
      case option_type_t::combo:
        send("option name %s type %s default %s %s", row.name, type, values.text[i].c_str(),
             row.vars);
        break;
      default:
        send("option name %s type %s default %s", row.name, type, values.text[i].c_str());
        break;
    }
  }
}

int option_find(const char *name) {
  for (int i = 0; i < OptionCount; i++) {
    // The index can stand for an option_id_t because table_is_in_order has proved the two equal.
    if (my_string_equal(OptionTable[i].name, name)) return i;
  }
  return -1;
}

bool option_set(option_values_t *values, const char *name, const char *value) {
  const int id = option_find(name);
  // This must come before the store, since -1 would index in front of the array.
  if (id < 0) return false;
  // Any text is accepted, even "abc" for a spin; it counts as 0 when read as a number.
  values->text[id] = value;
  return true;
}

const char *option_text(const option_values_t &values, option_id_t id) {
  return values.text[id].c_str();
}

bool option_is_button(int id) {
  // The parameter is a plain int so that the result of option_find can be passed straight in. The
  // bounds are tested first, which turns its -1 into false instead of a read outside the table.
  return id >= 0 && id < OptionCount && OptionTable[id].type == option_type_t::button;
}

int option_int(const option_values_t &values, option_id_t id) {
  // Saturated rather than overflowing, so every text gives a defined number.
  const int64_t value = my_atoll(values.text[id].c_str());
  // The comparison is made in 64 bits, before narrowing: 2147483648 is one above INT_MAX and gives
  // INT_MAX, where a bare cast would wrap to a negative number.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int(value);
}

int option_spin(const option_values_t &values, option_id_t id) {
  // Parsing comes first, then the clamp, so text without a number becomes 0 and is then moved into
  // range: "abc" gives 1 for "MultiPV" and 1350 for "UCI_Elo". Meant for spin rows, as the others
  // hold 0 .. 0.
  return std::clamp(option_int(values, id), OptionTable[id].held_min, OptionTable[id].held_max);
}

bool option_bool(const option_values_t &values, option_id_t id) {
  const char *text = values.text[id].c_str();
  // Whole texts are compared, without trimming or parsing, so "true " and "01" are both false.
  return my_string_equal(text, "true") || my_string_equal(text, "yes") ||
         my_string_equal(text, "1");
}
