// Limited strength: the levels of the ratings, the limits they give a search and the draw of
// the line played.
#include "interface/strength.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/engine_settings.h"
#include "interface/option.h"
#include "position/move.h"
#include "position/square.h"
#include "position/value.h"
#include "search/search.h"
#include "search/search_settings.h"
#include "tests/support/tables.h"

namespace {

// A report row with a one-move line.
search_report_t row(int move, int value) {
  search_report_t r{};
  r.mate_moves = value_to_mate(value);
  r.depth = 3;
  r.value = value;
  r.pv[0] = uint16_t(move);
  r.pv[1] = NoMove;
  return r;
}

// How often each row is drawn over many draws.
std::vector<int> tally(const std::vector<search_report_t> &rows, int spread, int draws = 4000) {
  std::vector<int> counts(rows.size(), 0);
  uint64_t state = 12345;
  for (int i = 0; i < draws; i++) {
    const int chosen =
        strength_pick(rows.data(), int(rows.size()), spread, strength_random(&state));
    counts.at(size_t(chosen))++;
  }
  return counts;
}

class Strength : public ::testing::Test {
 protected:
  void SetUp() override {
    tables_init();
    a = move_make(E2, E4);
    b = move_make(D2, D4);
    c = move_make(G1, F3);
    d = move_make(B1, C3);
  }
  option_values_t options;  // every option at its default
  // Built after the square tables exist.
  int a = 0, b = 0, c = 0, d = 0;
};

}  // namespace

// The option is listed with the range the levels cover.
TEST_F(Strength, TheOptionAdvertisesTheRangeOfTheLevels) {
  const option_row_t &elo = OptionTable[OptionUciElo];
  EXPECT_EQ(elo.min, StrengthEloMin);
  EXPECT_EQ(elo.max, StrengthEloMax);
  EXPECT_EQ(std::string(elo.default_text), std::to_string(StrengthEloMin));
  EXPECT_EQ(std::string(OptionTable[OptionUciLimitStrength].default_text), "false");
}

// Stronger ratings search more and choose more narrowly, the classic search up to its own full
// strength and the modern one above it; the top of the scale is the modern search unlimited, and
// ratings outside the scale count as its ends.
TEST_F(Strength, LevelsRiseWithTheRatingUpToFullStrength) {
  struct Range {
    int low, high;  // the limited ratings low .. high - 10
    strength_search_t search;
  };
  for (const Range &r :
       {Range{StrengthEloMin, StrengthEloClassic, strength_search_t::classic},
        Range{StrengthEloClassic + 10, StrengthEloMax, strength_search_t::modern}}) {
    strength_t before = strength_of_elo(r.low);
    ASSERT_TRUE(before.limited);
    for (int elo = r.low; elo < r.high; elo += 10) {
      const strength_t s = strength_of_elo(elo);
      ASSERT_TRUE(s.limited) << elo;
      EXPECT_EQ(s.search, r.search) << elo;
      EXPECT_GE(s.node_budget, before.node_budget) << elo;
      EXPECT_LE(s.spread, before.spread) << elo;
      EXPECT_LE(s.lines, before.lines) << elo;
      EXPECT_GE(s.lines, 1) << elo;
      EXPECT_LE(s.spread, StrengthSpreadMax) << elo;
      before = s;
    }
  }
  const strength_t classic = strength_of_elo(StrengthEloClassic);
  EXPECT_FALSE(classic.limited);
  EXPECT_EQ(classic.search, strength_search_t::as_options);
  for (int elo : {StrengthEloMax, StrengthEloMax + 1000}) {
    EXPECT_FALSE(strength_of_elo(elo).limited) << elo;
    EXPECT_EQ(strength_of_elo(elo).search, strength_search_t::modern) << elo;
  }
  const strength_t least = strength_of_elo(StrengthEloMin);
  for (int elo : {StrengthEloMin - 1, 0, -5000}) {
    const strength_t s = strength_of_elo(elo);
    EXPECT_TRUE(s.limited);
    EXPECT_EQ(s.node_budget, least.node_budget) << elo;
    EXPECT_EQ(s.lines, least.lines) << elo;
    EXPECT_EQ(s.spread, least.spread) << elo;
  }
}

// A level's search overrides Engine Mode and Use NNUE, in the settings and in the time rule that
// settings_modern picks; the classic full strength leaves both to the options.
TEST_F(Strength, TheLevelChoosesItsSearch) {
  struct Case {
    const char *mode;
    int elo;
    bool modern;
  };
  const Case cases[] = {
      {"Modern", 1500, false},
      {"Classic", 1500, false},
      {"Classic", StrengthEloClassic, false},
      {"Modern", StrengthEloClassic, true},
      {"Classic", StrengthEloClassic + 100, true},
      {"Classic", StrengthEloMax, true},
  };
  for (const Case &t : cases) {
    option_values_t o = options;
    option_set(&o, "Engine Mode", t.mode);
    option_set(&o, "Use NNUE", "false");
    option_set(&o, "UCI_LimitStrength", "true");
    option_set(&o, "UCI_Elo", std::to_string(t.elo).c_str());
    EXPECT_EQ(settings_modern(o), t.modern) << t.mode << " " << t.elo;
    search_settings_t settings = settings_search(o);
    search_limits_t limits{};
    strength_apply(strength_from_options(o), &limits, &settings);
    EXPECT_EQ(settings.modern, t.modern) << t.mode << " " << t.elo;
    // A modern level plays with the network; the classic full strength keeps the option.
    EXPECT_EQ(settings.nnue, t.modern && t.elo != StrengthEloClassic) << t.mode << " " << t.elo;
  }
}

// Off, the options change nothing, whatever the rating; on, they follow the rating.
TEST_F(Strength, TheOptionsGiveTheLevelOnlyWhenLimited) {
  option_set(&options, "UCI_Elo", "1500");
  EXPECT_FALSE(strength_from_options(options).limited);
  option_set(&options, "UCI_LimitStrength", "true");
  const strength_t s = strength_from_options(options);
  EXPECT_TRUE(s.limited);
  EXPECT_EQ(s.node_budget, strength_of_elo(1500).node_budget);
  option_set(&options, "UCI_Elo", "100000");
  EXPECT_FALSE(strength_from_options(options).limited);
}

// The budget counts with a go's own node limit (the smaller one ends the search) and spares
// the first iteration; the lines searched are at least the level's.
TEST_F(Strength, ApplyingALevelBoundsTheNodesAndWidensTheLines) {
  const strength_t s = strength_of_elo(1500);
  search_limits_t limits{};
  search_settings_t settings{};
  settings.multipv = 1;
  strength_apply(s, &limits, &settings);
  EXPECT_TRUE(limits.has_node_limit);
  EXPECT_EQ(limits.node_limit, s.node_budget);
  EXPECT_TRUE(limits.node_limit_spares_first);
  EXPECT_EQ(settings.multipv, s.lines);

  search_limits_t small{};
  small.has_node_limit = true;
  small.node_limit = 7;
  settings.multipv = MultiPVMax;
  strength_apply(s, &small, &settings);
  EXPECT_EQ(small.node_limit, 7);
  EXPECT_EQ(settings.multipv, MultiPVMax);

  search_limits_t full{};
  settings.multipv = 1;
  strength_apply(strength_of_elo(StrengthEloMax), &full, &settings);
  EXPECT_FALSE(full.has_node_limit);
  EXPECT_FALSE(full.node_limit_spares_first);
  EXPECT_EQ(settings.multipv, 1);
}

// A mate found is always played, the quickest first; a side mated whatever it does plays the
// first line; a line into a mate is never chosen.
TEST_F(Strength, MatesDecideTheDraw) {
  struct Case {
    std::vector<search_report_t> rows;
    int only;  // the row every draw gives
  };
  const Case cases[] = {
      {{row(a, ValueLimit - 1), row(b, 30), row(c, 20)}, 0},
      {{row(a, 50), row(b, ValueLimit - 5), row(c, ValueLimit - 3)}, 2},
      {{row(a, -ValueLimit + 2), row(b, -ValueLimit + 4), row(c, -ValueLimit + 6)}, 0},
      {{row(a, 10), row(b, -ValueLimit + 2)}, 0},
  };
  for (const Case &t : cases) {
    const std::vector<int> counts = tally(t.rows, StrengthSpreadMax, 300);
    EXPECT_EQ(counts.at(size_t(t.only)), 300) << "row " << t.only;
  }
}

// Only lines within the spread are played, never one further below the best than
// StrengthSpreadMax, however wide the spread asked; every line within it is played at times,
// the best most often.
TEST_F(Strength, DrawsStayWithinTheSpreadAndFavourTheBest) {
  const std::vector<search_report_t> rows = {row(a, 100), row(b, 80), row(c, 40),
                                             row(d, 100 - StrengthSpreadMax - 1)};
  const std::vector<int> narrow = tally(rows, 30);
  EXPECT_GT(narrow[0], narrow[1]);
  EXPECT_GT(narrow[1], 0);
  EXPECT_EQ(narrow[2], 0);
  EXPECT_EQ(narrow[3], 0);
  const std::vector<int> wide = tally(rows, 100000);
  EXPECT_GT(wide[0], wide[1]);
  EXPECT_GT(wide[1], wide[2]);
  EXPECT_GT(wide[2], 0);
  EXPECT_EQ(wide[3], 0);
  const std::vector<int> none = tally(rows, 0);
  EXPECT_EQ(none[0], 4000);
  // A shallower line that scores above the first counts as level with it.
  const std::vector<int> above = tally({row(a, 0), row(b, 300)}, 50);
  EXPECT_GT(above[1], 1000);
  EXPECT_GT(above[0], 1000);
}

// A limited search paces itself by its time budget: half the planned time of a clock, never
// beyond the hard limit (a move time is used in full), nothing without a clock or at a fixed
// depth.
TEST_F(Strength, ThinkingTimeIsAShareOfTheBudgetWithinTheHardLimit) {
  search_limits_t clock{};
  clock.has_time_budget = true;
  clock.soft_time_budget = 0.5;
  clock.hard_time_budget = 4.0;
  EXPECT_DOUBLE_EQ(strength_think_time(clock), 0.25);
  search_limits_t movetime = clock;
  movetime.soft_time_budget = 5.0;
  movetime.hard_time_budget = 1.0;
  EXPECT_DOUBLE_EQ(strength_think_time(movetime), 1.0);
  search_limits_t depth = clock;
  depth.has_depth_cap = true;
  depth.depth_cap = 6;
  EXPECT_EQ(strength_think_time(depth), 0.0);
  EXPECT_EQ(strength_think_time(search_limits_t{}), 0.0);
}
