// Limited strength: the options "UCI_LimitStrength" and "UCI_Elo" turned into a weaker way of
// playing. A rating gives a node budget per move, a number of root lines and a spread in
// centipawns. The search keeps the budget (and the clock), and the move played is drawn among
// the lines that lie within the spread of the best one, the better lines the likelier; a mate
// found is always played. The ratings are those of Debian's stockfish under its own
// "UCI_Elo", against which the levels were measured at 10 s + 0.1 s a game. Up to
// StrengthEloClassic the levels weaken the classic search; above it they play the modern search
// (Engine Mode "Modern" with the network) with a node budget, and the top of the scale is that
// search unlimited.
#pragma once

#include <cstdint>

#include "interface/info.h"
#include "interface/option.h"
#include "search/listener.h"
#include "search/search.h"

constexpr int StrengthEloMin = 1350;
// The classic engine's own full strength on that scale: this rating plays it unlimited, as
// without the options.
constexpr int StrengthEloClassic = 2100;
// The modern search's full strength on that scale: this rating plays it unlimited.
constexpr int StrengthEloMax = 2500;
// No line played lies further below the best one: a piece left hanging is never a choice.
constexpr int StrengthSpreadMax = 200;

// The search a rating plays with.
enum class strength_search_t {
  as_options,  // the one "Engine Mode" and "Use NNUE" choose
  classic,
  modern,  // Engine Mode "Modern" with the network
};

// How one rating plays.
struct strength_t {
  bool limited;  // false: full strength, without the budget, lines and spread below
  strength_search_t search;
  int64_t node_budget;  // nodes a move may search
  int lines;            // root lines searched, at least
  int spread;           // centipawns below the best line that a line played may lie
};

// The level of a rating, held to StrengthEloMin .. StrengthEloMax. StrengthEloClassic is the
// search as without the options; the maximum is the modern search without a budget.
strength_t strength_of_elo(int elo);
// The level the options ask for: full strength unless "UCI_LimitStrength" is on.
strength_t strength_from_options(const option_values_t &options);

// The limits and settings of a go at the given level (limited): the node budget, which never
// ends the first root search, counts with the go's own limits, at least the level's lines are
// searched, and the level's search (classic, or modern with the network) is used.
void strength_apply(const strength_t &strength, search_limits_t *limits,
                    search_settings_t *settings);

// The row to play among rows[0 .. count - 1], a report as printed (row 0 the best line): the
// quickest mate for the side to move when a row has one; row 0 when it is mated whatever it
// plays; else one of the rows within spread (held to StrengthSpreadMax) of row 0 that is not a
// mate against the side to move, row i weighing (spread + 1 - its gap)^2, drawn with the
// uniform number draw.
int strength_pick(const search_report_t rows[], int count, int spread, uint64_t draw);

// The next uniform 64-bit number of the sequence *state.
uint64_t strength_random(uint64_t *state);

// How long a limited search of these limits takes at least, in seconds from its start: a share
// of its time budget (never beyond the hard one), so that it plays at a player's pace; 0
// without a time budget or with a depth limit (a fixed depth asks for a search, not a pace).
double strength_think_time(const search_limits_t &limits);

// Prints what info_listener_t prints and keeps the last report, the lines a move is drawn from.
class strength_listener_t : public info_listener_t {
 public:
  void on_lines(const search_report_t rows[], int count, int bound) override;
  // Forgets the report: a new search starts.
  void clear() { count_ = 0; }
  int count() const { return count_; }
  const search_report_t *rows() const { return rows_; }

 private:
  search_report_t rows_[MultiPVMax];
  int count_ = 0;
};

// The move of a limited search: a line drawn from the listener's last report replaces the
// result's best line when the report shows that line first, and a line other than the one shown
// first is printed once more as the first line, so that the last line shown first is always the
// one played; a result the report does not show first (none shown yet) is played and printed.
void strength_choose(const strength_t &strength, strength_listener_t *listener,
                     search_result_t *result, uint64_t *random_state);
