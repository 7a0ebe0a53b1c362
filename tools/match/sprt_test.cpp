/*
 * Checks the arithmetic of the match test, its stopping bounds and the reading of its command-line
 * argument. The ratio and the parser are table-driven: each row becomes a test of its own, and
 * PrintTo describes the row when it fails. The bounds and verdicts are checked directly on a
 * default configuration, which is then given unequal error rates.
 */
#include "tools/match/sprt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

struct LlrCase {
  long long pairs[5];
  double elo0, elo1;
  double llr;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// LlrCase.
void PrintTo(const LlrCase &c, std::ostream *out) {
  *out << c.pairs[0] << "-" << c.pairs[1] << "-" << c.pairs[2] << "-" << c.pairs[3] << "-"
       << c.pairs[4] << " at " << c.elo0 << "," << c.elo1;
}

// Worked by hand from the formula of sprt.cpp. For 5-10-20-10-5 at 0,10: mean 0.5, var =
// (5 * 0.25 + 10 * 0.0625 + 0 + 10 * 0.0625 + 5 * 0.25) / 50 = 0.075, s0 = 0.5, s1 =
// 1 / (1 + 10^(-0.025)) = 0.514387, LLR = 50 * 0.014387 * (1 - 1.014387) / 0.15 = -0.068997.
// For one pair won twice: the empty cells count 1e-3 each, n = 1.004, mean = 0.997510,
// var = 0.001861, LLR = 3.805070.
const LlrCase LlrCases[] = {
    {{0, 0, 0, 0, 0}, 0, 10, 0.0},
    {{5, 10, 20, 10, 5}, 0, 10, -0.068997},  // an even score leans to H0
    {{2, 10, 16, 14, 8}, -5, 5, 0.782074},
    {{2, 10, 16, 14, 8}, 0, 10, 0.711603},
    {{0, 3, 40, 3, 0}, 0, 5, -0.145876},  // few decisive pairs: a small variance
    {{1, 5, 30, 25, 9}, 0, 10, 2.659160},
    {{0, 0, 0, 0, 1}, 0, 10, 3.805070},
    {{0, 0, 0, 0, 5}, 0, 10, 94.652997},
};

class SprtLlr : public ::testing::TestWithParam<LlrCase> {};

TEST_P(SprtLlr, MatchesTheHandWorkedFigures) {
  const LlrCase &c = GetParam();
  sprt_pentanomial_t pentanomial;
  for (int i = 0; i < 5; i++) pentanomial.pairs[i] = c.pairs[i];
  // The table rounds to six decimals, an error of at most 5e-7, well inside the tolerance.
  EXPECT_NEAR(sprt_llr(pentanomial, c.elo0, c.elo1), c.llr, 1e-5);
  // The other engine's view: the pairs reversed and the hypotheses swapped and negated.
  sprt_pentanomial_t reversed;
  // Reversing turns the mean into 1 - mean and keeps the variance, so only the sign changes:
  // 2-10-16-14-8 at 0,10 gives 0.711603, and 8-14-16-10-2 at -10,0 gives -0.711603.
  for (int i = 0; i < 5; i++) reversed.pairs[i] = c.pairs[4 - i];
  EXPECT_NEAR(sprt_llr(reversed, -c.elo1, -c.elo0), -c.llr, 1e-5);
}

// Without an instantiation the TEST_P body would run for no row.
INSTANTIATE_TEST_SUITE_P(Table, SprtLlr, ::testing::ValuesIn(LlrCases));

TEST(SprtBounds, FivePercentErrorsGiveThePlusMinus294Bounds) {
  sprt_config_t config;
  EXPECT_NEAR(sprt_lower_bound(config), -2.944439, 1e-6);
  EXPECT_NEAR(sprt_upper_bound(config), 2.944439, 1e-6);
  // Ten pairs is exactly min_pairs, the first count at which a verdict may fall.
  EXPECT_EQ(sprt_verdict(config, 2.95, 10), SprtAcceptH1);
  EXPECT_EQ(sprt_verdict(config, -2.95, 10), SprtAcceptH0);
  EXPECT_EQ(sprt_verdict(config, 2.9, 10), SprtUndecided);
  EXPECT_EQ(sprt_verdict(config, 50.0, 9), SprtUndecided);  // too few pairs yet
  // With equal rates, exchanging alpha and beta in the formulas would go unnoticed; these give
  // bounds of about -4.50 and 2.29.
  config.alpha = 0.1, config.beta = 0.01;
  EXPECT_NEAR(sprt_lower_bound(config), std::log(0.01 / 0.9), 1e-12);
  EXPECT_NEAR(sprt_upper_bound(config), std::log(0.99 / 0.1), 1e-12);
}

struct ParseCase {
  const char *text;
  bool valid;
  double elo0, elo1, alpha, beta;
};

// Named values may come in either order. In "0,10,20" the third number has no name and is refused,
// since only the first two positions have a meaning.
const ParseCase ParseCases[] = {
    {"0,10", true, 0, 10, 0.05, 0.05},
    {"elo0=0,elo1=10", true, 0, 10, 0.05, 0.05},
    {"elo1=5,elo0=-2.5", true, -2.5, 5, 0.05, 0.05},
    {"0,5,alpha=0.1,beta=0.02", true, 0, 5, 0.1, 0.02},
    {"10,0", false, 0, 0, 0, 0},  // elo0 must be below elo1
    {"5,5", false, 0, 0, 0, 0},
    {"0", false, 0, 0, 0, 0},
    {"0,10,20", false, 0, 0, 0, 0},
    {"elo0=0,elo2=10", false, 0, 0, 0, 0},
    {"0,ten", false, 0, 0, 0, 0},
    {"0,10,alpha=0.7", false, 0, 0, 0, 0},
    {"", false, 0, 0, 0, 0},
};

void PrintTo(const ParseCase &c, std::ostream *out) { *out << '"' << c.text << '"'; }

class SprtArgument : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SprtArgument, ReadsTheBoundsByPositionOrName) {
  const ParseCase &c = GetParam();
  sprt_config_t config;
  std::string error;
  ASSERT_EQ(sprt_parse(c.text, &config, &error), c.valid) << error;
  if (!c.valid) {
    EXPECT_FALSE(error.empty());
    // sprt_parse fills a local copy and assigns it only on success, so a refused text leaves the
    // caller's configuration at its defaults.
    EXPECT_FALSE(config.enabled);
    return;
  }
  EXPECT_TRUE(config.enabled);
  EXPECT_EQ(config.elo0, c.elo0);
  EXPECT_EQ(config.elo1, c.elo1);
  // Rows that give no alpha or beta expect the 0.05 defaults of sprt_config_t.
  EXPECT_EQ(config.alpha, c.alpha);
  EXPECT_EQ(config.beta, c.beta);
}

INSTANTIATE_TEST_SUITE_P(Table, SprtArgument, ::testing::ValuesIn(ParseCases));

}  // namespace
