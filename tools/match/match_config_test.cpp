/*
 * Runs the clock parser and the argument parser over fixed texts. A table drives the parameterized
 * test of match_parse_tc, one row for each text with its expected verdict and milliseconds. The
 * tests of match_parse_arguments build argv arrays that start with a program name, because the
 * parser skips index 0, and then inspect the finished configuration or expect a
 * std::runtime_error.
 */
#include "tools/match/match_config.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

namespace {

struct TcCase {
  const char *text;
  bool valid;
  // Not compared when valid is false, so refused rows just hold zeros.
  int base_ms, inc_ms;
};

const TcCase TcCases[] = {
    {"1000+10", true, 1000, 10},    {"10000+100", true, 10000, 100},
    {"10s+0.1s", true, 10000, 100}, {"60s", true, 60000, 0},
    {"5000", true, 5000, 0},        {"0.5s+0", true, 500, 0},
    {"10+0.1", false, 0, 0},  // fractional milliseconds: almost surely meant seconds
    {"0+10", false, 0, 0},          {"+10", false, 0, 0},
    {"abc", false, 0, 0},           {"1000+", false, 0, 0},
    {"1..5s", false, 0, 0},
};

// GoogleTest finds this function through the namespace of TcCase and prints the clock text in its
// messages instead of the raw bytes of the struct.
void PrintTo(const TcCase &c, std::ostream *out) { *out << '"' << c.text << '"'; }

class TimeControlText : public ::testing::TestWithParam<TcCase> {};

TEST_P(TimeControlText, ReadsMillisecondsOrSeconds) {
  const TcCase &c = GetParam();
  // A successful parse cannot give -1, so an output that was never written shows up in the
  // comparisons.
  int base = -1, inc = -1;
  ASSERT_EQ(match_parse_tc(c.text, &base, &inc), c.valid);
  if (c.valid) {
    EXPECT_EQ(base, c.base_ms);
    EXPECT_EQ(inc, c.inc_ms);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TimeControlText, ::testing::ValuesIn(TcCases));

TEST(MatchArguments, EngineOptionsFollowTheCommonOnesAndClocksCanDiffer) {
  // "UCI_Elo = 1500" and "Clear Hash" are single arguments despite their spaces, as a quoted word
  // from a shell would be.
  const std::vector<const char *> argv = {
      "referee",    "--openings", "x.epd",     "--engine2",      "/usr/games/stockfish -x",
      "--option",   "Hash=64",    "--option2", "UCI_Elo = 1500", "--option1",
      "Clear Hash", "--tc",       "10s+0.1s",  "--tc2",          "20000+200"};
  const match_config_t config = match_parse_arguments(int(argv.size()), argv.data());
  EXPECT_EQ(config.engines[1].command, "/usr/games/stockfish -x");
  ASSERT_EQ(config.engines[0].options.size(), 2u);
  // The common Hash comes first although --option2 and --option1 follow it on the line; each
  // engine's own option is at index 1.
  EXPECT_EQ(config.engines[0].options[0].name, "Hash");
  EXPECT_EQ(config.engines[0].options[1].name, "Clear Hash");
  EXPECT_FALSE(config.engines[0].options[1].has_value);
  ASSERT_EQ(config.engines[1].options.size(), 2u);
  EXPECT_EQ(config.engines[1].options[1].name, "UCI_Elo");
  EXPECT_EQ(config.engines[1].options[1].value, "1500");
  // Only the first engine takes the --tc clock: 10 s is 10000 ms. The second keeps its --tc2
  // values.
  EXPECT_EQ(config.engines[0].base_ms, 10000);
  EXPECT_EQ(config.engines[0].inc_ms, 100);
  EXPECT_EQ(config.engines[1].base_ms, 20000);
  EXPECT_EQ(config.engines[1].inc_ms, 200);
  EXPECT_EQ(match_tc_pgn(10000, 100), "10+0.1");
}

TEST(MatchArguments, SprtContinueKeepsTheEarlierPairsWhenGivenBeforeSprt) {
  const char *argv[] = {"referee", "--sprt-continue", "1,12,55,28,4", "--openings",
                        "x",       "--sprt",          "0,10"};
  // These 1 + 12 + 55 + 28 + 4 = 100 pairs must leave the test undecided, or the parser would
  // throw here.
  const match_config_t config = match_parse_arguments(7, argv);
  ASSERT_TRUE(config.sprt.enabled);
  const long long expected[5] = {1, 12, 55, 28, 4};
  for (int i = 0; i < 5; i++) EXPECT_EQ(config.sprt.earlier.pairs[i], expected[i]) << i;
}

TEST(MatchArguments, BadCommandLinesAreRefused) {
  // Apart from the first row, each one names an openings file, so a missing file cannot be what
  // causes the exception.
  const std::vector<std::vector<const char *>> bad = {
      {"referee"},                                       // no openings
      {"referee", "--openings", "x", "--games"},         // missing value
      {"referee", "--openings", "x", "--games", "ten"},  // not a number
      {"referee", "--openings", "x", "--games-per-opening", "3"},
      {"referee", "--openings", "x", "--tc", "10+0.1"},
      {"referee", "--openings", "x", "--option1", "=5"},
      {"referee", "--openings", "x", "--draw", "40,8"},                // three numbers needed
      {"referee", "--openings", "x", "--colour", "white"},             // unknown
      {"referee", "--openings", "x", "--sprt-continue", "1,2,3,4,5"},  // no test to go on with
      {"referee", "--openings", "x", "--sprt", "0,10", "--sprt-continue", "1,2,3,4"},
      {"referee", "--openings", "x", "--sprt", "0,10", "--sprt-continue", "0,0,0,0,20"},  // decided
  };
  for (const auto &argv : bad) {
    // EXPECT rather than ASSERT lets the remaining rows run after a failure; the row's last word
    // identifies it.
    EXPECT_THROW(match_parse_arguments(int(argv.size()), argv.data()), std::runtime_error)
        << argv.back();
  }
}

}  // namespace
