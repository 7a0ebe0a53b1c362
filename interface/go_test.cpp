// The go parameters and the limits they give the search.
#include "interface/go.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "interface/option.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/move.h"
#include "search/search.h"
#include "tests/support/game_record.h"
#include "tests/support/tables.h"

namespace {

// The start position. White to move makes wtime and winc the clock that counts, and the
// searchmoves rows rely on e2e4, d2d4 and g1f3 being legal here while e2e5, a7a6 and e1g1 are not.
const char *const WhiteToMove = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// The start position after e2e4, for rows where Black's clock must be picked. With winc 5000 and
// no binc the expected soft limit stays at 2.8 s, so White's increment must not leak in.
const char *const BlackToMove = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

// One row of the table: the options and go line that go in, and the limits that must come out.
// Rows are filled by position, so a member inserted or moved among those without a default shifts
// the values of the rows below. A value whose flag is false is only filler.
struct LimitCase {
  // Values are text, as option_set takes them. The overhead rows show bounds at work: "99999"
  // gives the budget of a 5 s overhead, 57 - 5 = 52 and 52 / 20 = 2.6, while "-300" gives that of
  // 0 s.
  std::vector<std::pair<const char *, const char *>> options;  // set, the others at their defaults
  const char *fen;
  const char *line;
  bool has_depth_cap;
  // In plies, so "go mate 2" expects 2 * 2 - 1 = 3. The oversized counts end differently: a huge
  // mate is held to 64, a huge depth only to the largest int.
  int depth_cap;
  bool has_time_budget;
  // Seconds, while the go line gives milliseconds. On a clock this is one move's share: 10 s with
  // five moves to go leaves 10 * 0.95 - 1 = 8.5 s, and 8.5 / 5 = 1.7. For a fixed move time it is
  // five times the hard limit, so the hard limit is reached first.
  double soft;
  // With several moves to go this is half of the time being shared, 8.5 / 2 = 4.25, but not more
  // than the usable time. The row with a 1 s clock, 0.1 s increment and 0.05 s overhead shares 0.9
  // + 1.9 = 2.8 s and expects 0.9, not 1.4.
  double hard;
  bool until_stop;
  // The defaults let a row end after until_stop, so these two members must stay last. A row that
  // lists root moves has to spell out the node limit too, even when it is -1.
  int64_t node_limit = -1;  // -1: none
  std::vector<const char *> root_moves = {};
};

// gtest finds this overload through the namespace of LimitCase and prints a failing row with it.
// Without it the row would appear as raw bytes.
void PrintTo(const LimitCase &c, std::ostream *out) {
  *out << c.line;
  for (const auto &[name, value] : c.options) *out << " with " << name << " " << value;
}

class GoLimits : public ::testing::TestWithParam<LimitCase> {
 protected:
  // gtest calls this once before the first row runs, so the tables exist by the time a test body
  // sets up its board.
  static void SetUpTestSuite() { tables_init(); }
};

// Takes the path of a real go command: set the options, set up the board, parse the line, then
// derive the limits. go_limits comes last because it needs the results of all three.
TEST_P(GoLimits, FollowTheParametersAndOptions) {
  const LimitCase &c = GetParam();
  option_values_t options;
  for (const auto &[name, value] : c.options) option_set(&options, name, value);
  board_t board;
  board_from_fen(&board, c.fen);
  // Has no initial values, so what go_limits and go_until_stop see here comes from go_read_params
  // alone, including the marks for absent parameters.
  go_params_t params;
  go_read_params(c.line, &params);
  const search_limits_t limits = go_limits(options, params, &board);

  EXPECT_EQ(limits.has_depth_cap, c.has_depth_cap);
  // Without a cap the number carries no meaning, so it is left unchecked. The time budget and the
  // node limit are treated the same way.
  if (c.has_depth_cap) {
    EXPECT_EQ(limits.depth_cap, c.depth_cap);
  }
  EXPECT_EQ(limits.has_time_budget, c.has_time_budget);
  if (c.has_time_budget) {
    // Compared with a tolerance because values such as 2.8 have no exact binary form and the last
    // bits depend on the order of the arithmetic.
    EXPECT_NEAR(limits.soft_time_budget, c.soft, 1e-9);
    EXPECT_NEAR(limits.hard_time_budget, c.hard, 1e-9);
  }
  // Asked of the parameters, not of the limits: "go ponder" with a clock must report true here and
  // still carry its time budget for use after ponderhit.
  EXPECT_EQ(go_until_stop(params), c.until_stop);
  // Zero is a real limit, which is why -1 stands for none: "go nodes -5" must set the flag with a
  // limit of 0.
  EXPECT_EQ(limits.has_node_limit, c.node_limit >= 0);
  if (c.node_limit >= 0) {
    EXPECT_EQ(limits.node_limit, c.node_limit);
  }
  std::vector<std::string> root;
  for (int i = 0; i < limits.root_move_count; i++) {
    char text[8];
    // A failed conversion ends the test here, before text is read without having been written.
    ASSERT_TRUE(move_to_string(limits.root_moves[i], text, sizeof text));
    root.push_back(text);
  }
  // Compares count, order and spelling in one step. Order matters: "g1f3 e2e4 g1f3" must give g1f3
  // and then e2e4, the place of the first mention. Building strings makes it a comparison of text,
  // not of pointers.
  EXPECT_EQ(root, std::vector<std::string>(c.root_moves.begin(), c.root_moves.end()));
}

// The expected clock values follow one sum. Usable time is the clock less 5 percent and the
// overhead, 1 s by default: 60 * 0.95 - 1 = 56. The increment counts for each shared move but one,
// so winc 1000 shares 56 + 19 = 75 s over 20 moves: 3.75 soft and 75 / 2 = 37.5 hard. Ponder
// raises only the soft limit, 2.8 * 1.25 = 3.5. A 1 s clock leaves 0.95 - 1, below zero, and
// expects 0.
INSTANTIATE_TEST_SUITE_P(
    Table, GoLimits,
    ::testing::Values(
        // Clock without increment: 20 moves to go, 56 s usable.
        LimitCase{{}, WhiteToMove, "go wtime 60000 btime 60000", false, 0, true, 2.8, 28.0, false},
        LimitCase{{{"Ponder", "true"}},
                  WhiteToMove,
                  "go wtime 60000 btime 60000",
                  false,
                  0,
                  true,
                  3.5,
                  28.0,
                  false},
        LimitCase{{}, WhiteToMove, "go wtime 60000 winc 1000", false, 0, true, 3.75, 37.5, false},
        LimitCase{{}, WhiteToMove, "go wtime 10000 movestogo 5", false, 0, true, 1.7, 4.25, false},
        // movestogo outside 1..30 counts as 20.
        LimitCase{{},
                  WhiteToMove,
                  "go wtime 300000 winc 2000 movestogo 40",
                  false,
                  0,
                  true,
                  16.1,
                  161.0,
                  false},
        LimitCase{{}, WhiteToMove, "go wtime 60000 movestogo 0", false, 0, true, 2.8, 28.0, false},
        LimitCase{{}, WhiteToMove, "go wtime 60000 movestogo -3", false, 0, true, 2.8, 28.0, false},
        LimitCase{{}, WhiteToMove, "go wtime 3000 movestogo 1", false, 0, true, 1.85, 1.85, false},
        // The side to move picks its own clock.
        LimitCase{{},
                  BlackToMove,
                  "go wtime 1000 btime 60000 winc 5000",
                  false,
                  0,
                  true,
                  2.8,
                  28.0,
                  false},
        LimitCase{{},
                  WhiteToMove,
                  "go btime 1000 wtime 60000 binc 5000",
                  false,
                  0,
                  true,
                  2.8,
                  28.0,
                  false},
        // Negative increments count as none; no time left or a negative clock gives zero limits.
        LimitCase{{}, WhiteToMove, "go wtime 60000 winc -500", false, 0, true, 2.8, 28.0, false},
        LimitCase{{}, WhiteToMove, "go wtime 1000 btime 1000", false, 0, true, 0.0, 0.0, false},
        LimitCase{{}, WhiteToMove, "go wtime 0 btime 0", false, 0, true, 0.0, 0.0, false},
        LimitCase{{}, WhiteToMove, "go wtime -1000 btime -1000", false, 0, true, 0.0, 0.0, false},
        LimitCase{
            {}, WhiteToMove, "go wtime -250 btime 9000 winc 100", false, 0, true, 0.0, 0.0, false},
        // Fixed move time, also from the "Search Time" option, which wins over the go line.
        LimitCase{{}, WhiteToMove, "go movetime 3000", false, 0, true, 15.0, 3.0, false},
        LimitCase{{}, WhiteToMove, "go movetime abc", false, 0, true, 0.0, 0.0, false},
        LimitCase{{}, WhiteToMove, "go movetime -1000", false, 0, true, 0.0, 0.0, false},
        LimitCase{{{"Search Time", "2"}},
                  WhiteToMove,
                  "go movetime 500 wtime 60000",
                  false,
                  0,
                  true,
                  10.0,
                  2.0,
                  false},
        // Depth limits: "Search Depth" wins over the go depth; a mate in n lies within 2n - 1
        // plies.
        LimitCase{{}, WhiteToMove, "go depth 6", true, 6, false, 0, 0, false},
        LimitCase{{{"Search Depth", "3"}}, WhiteToMove, "go depth 6", true, 3, false, 0, 0, false},
        LimitCase{{{"Search Depth", "4"}}, WhiteToMove, "go mate 1", true, 4, false, 0, 0, false},
        LimitCase{{}, WhiteToMove, "go mate 2", true, 3, false, 0, 0, false},
        LimitCase{{}, WhiteToMove, "go depth 5 mate 2", true, 5, false, 0, 0, false},
        LimitCase{{}, WhiteToMove, "go mate 2000000000", true, 64, false, 0, 0, false},
        LimitCase{{}, WhiteToMove, "go depth 99999999999", true, 2147483647, false, 0, 0, false},
        // Ponder and infinite search until told; their limits wait for ponderhit.
        LimitCase{
            {}, WhiteToMove, "go ponder wtime 60000 btime 60000", false, 0, true, 2.8, 28.0, true},
        LimitCase{{}, WhiteToMove, "go infinite", false, 0, false, 0, 0, true},
        // No limit at all; names are whole tokens.
        LimitCase{{}, WhiteToMove, "go ", false, 0, false, 0, 0, false},
        LimitCase{
            {}, WhiteToMove, "go wtimex 5000 depthy 3 Infinite", false, 0, false, 0, 0, false},
        // A node limit, with the other limits or alone; a negative count counts as 0.
        LimitCase{{}, WhiteToMove, "go nodes 1000", false, 0, false, 0, 0, false, 1000},
        LimitCase{{}, WhiteToMove, "go nodes -5", false, 0, false, 0, 0, false, 0},
        LimitCase{
            {}, WhiteToMove, "go nodes 99999999999", false, 0, false, 0, 0, false, 99999999999},
        LimitCase{{},
                  WhiteToMove,
                  "go wtime 60000 nodes 5000 depth 9",
                  true,
                  9,
                  true,
                  2.8,
                  28.0,
                  false,
                  5000},
        // searchmoves keeps the legal moves listed up to the next parameter name, each once;
        // tokens that are no move or no legal move here are dropped.
        LimitCase{{},
                  WhiteToMove,
                  "go searchmoves e2e4 d2d4 depth 3",
                  true,
                  3,
                  false,
                  0,
                  0,
                  false,
                  -1,
                  {"e2e4", "d2d4"}},
        LimitCase{{},
                  WhiteToMove,
                  "go searchmoves e2e5 xyz g1f3 e2e4 g1f3 a7a6 e1g1 infinite",
                  false,
                  0,
                  false,
                  0,
                  0,
                  true,
                  -1,
                  {"g1f3", "e2e4"}},
        LimitCase{{},
                  BlackToMove,
                  "go nodes 20 searchmoves e7e5 movetime 100 searchmoves g8f6",
                  false,
                  0,
                  true,
                  0.5,
                  0.1,
                  false,
                  20,
                  {"e7e5", "g8f6"}},
        LimitCase{{}, WhiteToMove, "go searchmoves", false, 0, false, 0, 0, false},
        LimitCase{{}, WhiteToMove, "go searchmoves e7e5 h1h8 depth 2", true, 2, false, 0, 0, false},
        // The move overhead is the fixed reserve of the clock.
        LimitCase{{{"Move Overhead", "50"}},
                  WhiteToMove,
                  "go wtime 60000 btime 60000",
                  false,
                  0,
                  true,
                  2.8475,
                  28.475,
                  false},
        LimitCase{{{"Move Overhead", "50"}},
                  WhiteToMove,
                  "go wtime 1000 winc 100",
                  false,
                  0,
                  true,
                  0.14,
                  0.9,
                  false},
        LimitCase{{{"Move Overhead", "0"}},
                  WhiteToMove,
                  "go wtime 1000 movestogo 1",
                  false,
                  0,
                  true,
                  0.95,
                  0.95,
                  false},
        LimitCase{{{"Move Overhead", "99999"}},
                  WhiteToMove,
                  "go wtime 60000",
                  false,
                  0,
                  true,
                  2.6,
                  26.0,
                  false},
        LimitCase{{{"Move Overhead", "-300"}},
                  WhiteToMove,
                  "go wtime 1000 movestogo 1",
                  false,
                  0,
                  true,
                  0.95,
                  0.95,
                  false},
        LimitCase{{},
                  WhiteToMove,
                  "go   wtime    60000   btime 60000  ",
                  false,
                  0,
                  true,
                  2.8,
                  28.0,
                  false}));

// Checks the order 0 <= soft <= hard <= usable over a grid of 2880 inputs instead of exact values,
// so it still holds if the shares are tuned.
TEST(GoClockBudget, NeverSpendsTheReserve) {
  for (double overhead : {0.0, 0.05, 1.0, 5.0}) {
    // The values lie on both sides of the point where nothing is usable: with 1 s overhead, 1.05 s
    // leaves 0.9975 - 1, below zero, and 1.5 s leaves 0.425 s.
    for (double time : {0.0, 0.3, 1.0, 1.05, 1.5, 2.0, 10.0, 60.0, 10000.0}) {
      // An increment of 30 s on a nearly empty clock is the hard case: it arrives only after the
      // move, so it must not lift the budget above what is there now.
      for (double inc : {0.0, 0.01, 0.5, 1.0, 30.0}) {
        // Covers absent, zero, the last move before the control, and both sides of the upper end
        // of the range 1..30.
        for (int movestogo : {-1, 0, 1, 2, 5, 30, 31, 1000}) {
          for (bool ponder : {false, true}) {
            const go_budget_t budget = go_clock_budget(time, inc, movestogo, ponder, overhead);
            const double usable = std::max(0.0, time * 0.95 - overhead);
            SCOPED_TRACE(testing::Message() << time << " " << inc << " " << movestogo << " "
                                            << ponder << " " << overhead);
            EXPECT_GE(budget.soft, 0.0);
            EXPECT_LE(budget.soft, budget.hard);
            // No tolerance here, so even a rounding error that puts the hard limit above the
            // usable time fails.
            EXPECT_LE(budget.hard, usable);
          }
        }
      }
    }
  }
}

// A 10 s + 0.1 s game of 120 moves in which every move takes its whole soft budget: the clock
// settles where the budget meets the increment, (increment + overhead) / 0.95. With the default
// overhead that leaves more than a second unused, with 50 ms a quarter of one at most.
TEST(GoClockBudget, MoveOverheadIsWhatAGameLeavesOnTheClock) {
  const struct {
    double overhead;
    // The clock settles at 1.1 / 0.95, about 1.16, for the first case and at 0.15 / 0.95, about
    // 0.16, for the second. The upper bounds leave room for what remains of the approach from 10 s
    // after 120 moves.
    double least, most;  // the clock after the last move
  } cases[] = {{1.0, 1.1, 1.25}, {0.05, 0.1, 0.25}};
  for (const auto &c : cases) {
    double clock = 10.0;
    for (int move = 0; move < 120; move++) {
      const go_budget_t budget = go_clock_budget(clock, 0.1, -1, false, c.overhead);
      // The increment comes in and the soft budget goes out. On the first move with 1 s overhead
      // that is (8.5 + 1.9) / 20 = 0.52 s, so the clock falls from 10 to 9.58.
      clock += 0.1 - budget.soft;
      ASSERT_GT(clock, 0.0) << "move " << move;
    }
    EXPECT_GE(clock, c.least) << c.overhead;
    EXPECT_LE(clock, c.most) << c.overhead;
  }
}

class GoMissingValue : public ::testing::TestWithParam<const char *> {};

TEST_P(GoMissingValue, IsFatal) {
  go_params_t params;
  const std::string line = std::string("go depth 3 ") + GetParam();
  // The call ends the process, so gtest runs it in a child and checks the exit code and the
  // message on stderr. The parentheses are escaped because the message is a regular expression.
  EXPECT_EXIT(go_read_params(line.c_str(), &params), ::testing::ExitedWithCode(1),
              "go_read_params\\(\\): missing argument");
}

// The last entry ends in blanks: a name followed only by spaces has no value either.
INSTANTIATE_TEST_SUITE_P(EveryValuedName, GoMissingValue,
                         ::testing::Values("binc", "btime", "depth", "mate", "movestogo",
                                           "movetime", "nodes", "winc", "wtime", "wtime   "));

}  // namespace
