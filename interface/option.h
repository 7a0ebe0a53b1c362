// The engine options: one constant table of rows, listed to the GUI by "uci" and changed by
// "setoption", plus a record of the current value of each as text (option_values_t, owned by
// the engine). The command loop alone reads them, by their identifiers (a misspelt identifier
// does not build), and turns them into the settings records that the search and the evaluation
// are given.
#pragma once

#include <string>

// The options in the order the GUI sees them.
enum option_id_t : int {
  OptionHash,
  OptionSearchTime,
  OptionSearchDepth,
  OptionPonder,
  OptionOwnBook,
  OptionBookFile,
  OptionMultiPV,
  OptionBitbasePieces,
  OptionNullMovePruning,
  OptionNullMoveReduction,
  OptionVerificationSearch,
  OptionVerificationReduction,
  OptionHistoryPruning,
  OptionHistoryThreshold,
  OptionHistoryResearchOnBeta,
  OptionRebelReductions,
  OptionFutilityPruning,
  OptionQuickFutilityEval,
  OptionFutilityMargin,
  OptionExtendedFutilityMargin,
  OptionDeltaPruning,
  OptionDeltaMargin,
  OptionQuiescenceCheckPlies,
  OptionAltPawnTable,
  OptionAltKnightTable,
  OptionAltBishopTable,
  OptionChessKnowledge,
  OptionPieceActivity,
  OptionPawnShelter,
  OptionPawnStorm,
  OptionKingAttack,
  OptionPawnStructure,
  OptionPassedPawns,
  OptionOpeningPawnValue,
  OptionOpeningKnightValue,
  OptionOpeningBishopValue,
  OptionOpeningRookValue,
  OptionOpeningQueenValue,
  OptionEndgamePawnValue,
  OptionEndgameKnightValue,
  OptionEndgameBishopValue,
  OptionEndgameRookValue,
  OptionEndgameQueenValue,
  OptionBishopPairOpening,
  OptionBishopPairEndgame,
  OptionQueenKnightCombo,
  OptionRookBishopCombo,
  OptionBadTradeValue,
  OptionContemptFactor,
  OptionThreads,
  OptionMoveOverhead,
  OptionClearHash,
  OptionUciAnalyseMode,
  OptionUciChess960,
  OptionSyzygyPath,
  OptionSyzygyProbeDepth,
  OptionSyzygy50MoveRule,
  OptionSyzygyProbeLimit,
  OptionUciLimitStrength,
  OptionUciElo,
  OptionEngineMode,
  OptionUseNnue,
  OptionEvalFile,
  OptionUciShowWdl,
  OptionCount
};

// How the GUI shows an option.
enum class option_type_t { spin, check, string, combo, button };

// One row of the option table. A spin has two ranges: min .. max, what the GUI is shown, and
// held_min .. held_max, what option_spin() holds a value to when it is read for use. The held
// range is the shown one except where the engine has always taken a wider range of values
// from "setoption" (a GUI sends only what it is shown; a script may send more): a wider held
// range keeps what those values do, and says in the table, in one place, how far they go.
struct option_row_t {
  option_id_t id;            // its own index in the table
  const char *name;          // as shown to the GUI, matched without regard to case
  const char *default_text;  // value at start-up
  option_type_t type;
  int min = 0;  // spin: the range shown
  int max = 0;
  int held_min = 0;  // spin: the range a value read for use is held to
  int held_max = 0;
  const char *vars = "";  // combo: the "var" items as shown
};

extern const option_row_t OptionTable[OptionCount];

// "spin", "check", "string", "combo" or "button".
const char *option_type_name(option_type_t type);

// The current value of every option as text, by identifier. Every option at its default when
// freshly made.
struct option_values_t {
  option_values_t();
  std::string text[OptionCount];
};

// Gives every option its default value again.
void option_init(option_values_t *values);
// Sends one "option name ..." line per option, showing the current value as the default (a
// button has none).
void option_list(const option_values_t &values);
// The option named name (any case, the whole name), or -1.
int option_find(const char *name);
// Stores a copy of value as the option named name; false, changing nothing, for an unknown name.
bool option_set(option_values_t *values, const char *name, const char *value);

// The current value as text; valid until the option changes.
const char *option_text(const option_values_t &values, option_id_t id);
// The leading decimal number of the value (leading blanks skipped, optional sign), saturated to
// the int range; 0 when the value does not start with a number.
int option_int(const option_values_t &values, option_id_t id);
// A spin's value for use: option_int() held to the row's held range.
int option_spin(const option_values_t &values, option_id_t id);
// True for "true", "yes" and "1" in any case; false for every other text.
bool option_bool(const option_values_t &values, option_id_t id);
// A button: an action, with no value.
bool option_is_button(int id);
