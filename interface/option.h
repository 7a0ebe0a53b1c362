// The engine options: one constant table of rows, listed to the GUI by "uci" and changed by
// "setoption", plus the current value of each as text. The command loop alone reads them, by
// their identifiers (a misspelt identifier does not build), and turns them into the settings
// records that the search and the evaluation are given.
#pragma once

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
  OptionCount
};

// One row of the option table.
struct option_row_t {
  option_id_t id;            // its own index in the table
  const char *name;          // as shown to the GUI, matched without regard to case
  const char *default_text;  // value at start-up
  const char *uci_type;      // "spin", "check", "string", "combo" or "button"
  const char *limits_text;   // min/max words of a spin, var items of a combo, else empty
};

extern const option_row_t OptionTable[OptionCount];

// Gives every option a fresh copy of its default value.
void option_init();
// Sends one "option name ..." line per option, showing the current value as the default (a
// button has none).
void option_list();
// The option named name (any case, the whole name), or -1.
int option_find(const char *name);
// Stores a copy of value as the option named name; false, changing nothing, for an unknown name.
bool option_set(const char *name, const char *value);

// The current value as text; valid until the option changes.
const char *option_text(option_id_t id);
// The leading decimal number of the value (leading blanks skipped, optional sign), saturated to
// the int range; 0 when the value does not start with a number.
int option_int(option_id_t id);
// True for "true", "yes" and "1" in any case; false for every other text.
bool option_bool(option_id_t id);
// A button: an action, with no value.
bool option_is_button(int id);
