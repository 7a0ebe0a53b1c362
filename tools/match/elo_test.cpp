#include "tools/match/elo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

struct EloCase {
  int wins, draws, losses;
  double score, elo, error, los;
};

void PrintTo(const EloCase &c, std::ostream *out) {
  *out << "+" << c.wins << " =" << c.draws << " -" << c.losses;
}

// Worked by hand from the formulas of elo.cpp. For 10 wins, 10 draws and 10 losses: s = 0.5,
// var = (10 * 0.25 + 10 * 0 + 10 * 0.25) / 30 = 1/6, margin = 1.96 * sqrt(1/6 / 30) = 0.14609,
// elo(0.64609) = -400 log10(0.35391 / 0.64609) = 104.56, and symmetrically -104.56 at s_low.
// For 60/20/20: s = 0.7, elo = -400 log10(0.3 / 0.7) = 147.19.
const EloCase EloCases[] = {
    {10, 10, 10, 0.5, 0.0, 104.56, 0.5},
    {45, 110, 45, 0.5, 0.0, 32.39, 0.5},  // draws narrow the interval
    {60, 20, 20, 0.7, 147.19, 66.01, 1.0},
    {3, 0, 7, 0.3, -147.19, 387.39, 0.103},
    {120, 60, 20, 0.75, 190.85, 43.46, 1.0},
    {0, 30, 0, 0.5, 0.0, 0.0, 0.5},  // no decisive game: no spread at all
};

class EloOfResults : public ::testing::TestWithParam<EloCase> {};

TEST_P(EloOfResults, MatchesTheHandWorkedFigures) {
  const EloCase &c = GetParam();
  const elo_estimate_t estimate = elo_estimate(c.wins, c.draws, c.losses);
  EXPECT_NEAR(estimate.score, c.score, 1e-9);
  EXPECT_NEAR(estimate.elo, c.elo, 0.01);
  EXPECT_NEAR(estimate.error, c.error, 0.01);
  EXPECT_NEAR(estimate.los, c.los, 0.001);
  // The opposite view: the same error bar around the negated difference.
  const elo_estimate_t mirror = elo_estimate(c.losses, c.draws, c.wins);
  EXPECT_NEAR(mirror.elo, -c.elo, 0.01);
  EXPECT_NEAR(mirror.error, c.error, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Table, EloOfResults, ::testing::ValuesIn(EloCases));

TEST(EloOfResults, AnIntervalReachingAPerfectScoreHasNoFiniteBound) {
  const elo_estimate_t all_won = elo_estimate(10, 0, 0);
  EXPECT_TRUE(std::isinf(all_won.elo) && all_won.elo > 0);
  EXPECT_TRUE(std::isinf(all_won.error));
  const elo_estimate_t one_win = elo_estimate(1, 1, 0);  // score 0.75, interval past 1
  EXPECT_NEAR(one_win.elo, 190.85, 0.01);
  EXPECT_TRUE(std::isinf(one_win.error));
  const elo_estimate_t none = elo_estimate(0, 0, 0);
  EXPECT_EQ(none.elo, 0.0);
  EXPECT_TRUE(std::isinf(none.error));
}

}  // namespace
