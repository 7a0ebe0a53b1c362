/*
 * Checks what the protocol's listener prints when search_update_best reports a line, and what that
 * call does to the root flags. The fixture connects a search context to an info_listener_t and
 * fixes the node count and height, so the output can be compared as text. Its record helper fills
 * one entry of ctx->best by hand, makes the call and returns the captured lines. Entries stay in
 * the context between calls, which the tests with several lines depend on. A last test covers
 * search_clear.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "interface/info.h"
#include "position/move.h"
#include "position/value.h"
#include "search/context.h"
#include "search/search.h"
#include "tests/support/search_setup.h"
#include "util/util.h"

namespace {

// Records a line the way the root search does and returns the lines the protocol's listener
// prints, with the time field (which depends on the clock) replaced by T.
std::vector<std::string> record(search_context_t *ctx, int line, int depth, int value, int bound,
                                std::vector<int> moves) {
  // A reference into the context, so the entry is what search_update_best reads and it outlives
  // this call. moves must hold at least one move.
  search_best_t &best = ctx->best[line];
  best.move = moves[0];
  best.value = value;
  best.bound = bound;
  best.depth = depth;
  for (size_t i = 0; i < moves.size(); i++) best.pv[i] = uint16_t(moves[i]);
  // Ends the line, so that moves left by a longer line recorded earlier are not printed.
  best.pv[moves.size()] = NoMove;
  // Tells search_update_best which entry has just changed.
  ctx->multipv_index = line;

  // Capture starts after the entry is filled and ends right after the call, so it holds this one
  // report only.
  testing::internal::CaptureStdout();
  search_update_best(ctx);
  const std::string out = testing::internal::GetCapturedStdout();
  std::vector<std::string> lines;
  std::istringstream stream(out);
  for (std::string text; std::getline(stream, text);) {
    lines.push_back(std::regex_replace(text, std::regex(" time [0-9]+ "), " time T "));
  }
  return lines;
}

class SearchReport : public testing::Test {
 protected:
  void SetUp() override {
    // Must come first: search_clear sets the node count back to 0 and would undo the values given
    // below.
    search_clear(ctx);
    ctx->shared = &search.shared;
    ctx->listener = &info;
    my_timer_reset(&ctx->timer);
    my_timer_start(&ctx->timer);
    ctx->count.nodes = 1234;
    ctx->max_height = 7;
    // The index of the last line, not a count: 0 means one line, 2 means three.
    ctx->multipv_last = 0;
    e2e4 = move_make(E2, E4);
    d2d4 = move_make(D2, D4);
    g1f3 = move_make(G1, F3);
    e7e5 = move_make(E7, E5);
  }
  // Built after the square tables exist.
  int e2e4 = 0, d2d4 = 0, g1f3 = 0, e7e5 = 0;
  TestSearch search;
  search_context_t *ctx = search.ctx;
  info_listener_t info;
  std::vector<std::string> record(int line, int depth, int value, int bound,
                                  std::vector<int> moves) {
    // The member hides the free function of the same name, so the global qualifier is needed to
    // reach it instead of recursing.
    return ::record(ctx, line, depth, value, bound, std::move(moves));
  }
};

}  // namespace

TEST_F(SearchReport, FirstIterationPrintsAllLinesOnceSortedByValue) {
  ctx->multipv_last = 2;
  // At depth 1 nothing is printed until the line at multipv_last is in; then the values 20, 35 and
  // 25 come out as 35, 25 and 20.
  EXPECT_TRUE(record(0, 1, 20, BoundExact, {d2d4}).empty());
  EXPECT_TRUE(record(1, 1, 35, BoundExact, {e2e4, e7e5}).empty());
  const std::vector<std::string> lines = record(2, 1, 25, BoundExact, {g1f3});
  const std::vector<std::string> expected = {
      "info multipv 1 depth 1 seldepth 7 score cp 35 time T nodes 1234 pv e2e4 e7e5",
      "info multipv 2 depth 1 seldepth 7 score cp 25 time T nodes 1234 pv g1f3",
      "info multipv 3 depth 1 seldepth 7 score cp 20 time T nodes 1234 pv d2d4",
  };
  EXPECT_EQ(lines, expected);

  // From depth 2 on every new line prints all rows, with the bound of the line just recorded.
  ctx->count.nodes = 5000;
  // Replaces e2e4, not d2d4, although d2d4 was the one recorded at index 0: after the sort, index
  // 0 belongs to the best line. Only the new row shows 5000 nodes, since the others keep the count
  // from when they were recorded.
  const std::vector<std::string> deeper = record(0, 2, 40, BoundLower, {e2e4});
  const std::vector<std::string> expected_deeper = {
      "info multipv 1 depth 2 seldepth 7 score cp 40 lowerbound time T nodes 5000 pv e2e4",
      "info multipv 2 depth 1 seldepth 7 score cp 25 lowerbound time T nodes 1234 pv g1f3",
      "info multipv 3 depth 1 seldepth 7 score cp 20 lowerbound time T nodes 1234 pv d2d4",
  };
  EXPECT_EQ(deeper, expected_deeper);
}

// With equal values the order of recording decides, so the sort must not swap ties.
TEST_F(SearchReport, EqualValuesKeepTheEarlierLineFirst) {
  ctx->multipv_last = 1;
  record(0, 1, 10, BoundExact, {d2d4});
  const std::vector<std::string> lines = record(1, 1, 10, BoundExact, {e2e4});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("pv d2d4"), std::string::npos);
  EXPECT_NE(lines[1].find("pv e2e4"), std::string::npos);
}

TEST_F(SearchReport, ScoreFormatsFollowBoundAndMateDistance) {
  // Mate distance goes from plies to moves, rounding up: ValueLimit - 3 is three plies, so mate 2,
  // and -(ValueLimit - 4) is mate -2. ValueMateBound itself still prints as centipawns.
  struct {
    int value, bound;
    const char *score;
  } cases[] = {
      {-15, BoundExact, "score cp -15 time"},
      {15, BoundUpper, "score cp 15 upperbound time"},
      {ValueLimit - 3, BoundExact, "score mate 2 time"},
      {ValueLimit - 1, BoundLower, "score mate 1 lowerbound time"},
      {-(ValueLimit - 2), BoundExact, "score mate -1 time"},
      {-(ValueLimit - 4), BoundUpper, "score mate -2 upperbound time"},
      {ValueMateBound, BoundExact, "score cp 29744 time"},
  };
  for (const auto &c : cases) {
    const std::vector<std::string> lines = record(0, 3, c.value, c.bound, {e2e4});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.score), std::string::npos) << lines[0];
  }
  EXPECT_TRUE(record(0, 3, 5, 0, {e2e4}).empty());  // a cleared bound prints nothing
}

TEST_F(SearchReport, DropOfFiftyMarksFailLowAndCancelsPendingStop) {
  struct {
    int depth, value;
    bool fail_low;
  } cases[] = {{2, 51, false}, {2, 50, true}, {3, -200, true}, {1, -200, false}};
  for (const auto &c : cases) {
    ctx->root.previous_value = 100;
    // Each flag starts opposite to what a fail low gives, so the checks can tell a change from an
    // untouched flag. They are set again for each case because record alters them.
    ctx->root.fail_low_now = false;
    ctx->root.easy_move = true;
    ctx->root.stop_pending = true;
    record(0, c.depth, c.value, BoundExact, {e2e4});
    EXPECT_EQ(ctx->root.fail_low_now, c.fail_low) << c.depth << " " << c.value;
    EXPECT_EQ(ctx->root.easy_move, !c.fail_low);
    EXPECT_EQ(ctx->root.stop_pending, !c.fail_low);
  }
}

TEST(SearchClear, ResetsLimitsAndBestLine) {
  TestSearch search;
  search_context_t *ctx = search.ctx;
  // The fields are given values unlike their cleared state first, so that a reset that skips one
  // of them shows.
  ctx->limits.has_depth_cap = ctx->limits.has_time_budget = true;
  ctx->limits.depth_cap = 9;
  ctx->abort_allowed = true;
  ctx->poll_countdown = 3;
  ctx->best[0].move = 77;
  ctx->best[0].value = 5;
  ctx->root.stop_pending = ctx->root.easy_move = true;
  ctx->count.nodes = 99;
  search_clear(ctx);
  EXPECT_FALSE(ctx->limits.has_depth_cap || ctx->limits.has_time_budget);
  EXPECT_EQ(ctx->limits.depth_cap, 0);
  EXPECT_FALSE(ctx->abort_allowed);
  // The countdown restarts at the full interval, not at zero like the counters.
  EXPECT_EQ(ctx->poll_countdown, SearchPollInterval);
  EXPECT_EQ(ctx->best[0].move, NoMove);
  EXPECT_EQ(ctx->best[0].value, 0);
  EXPECT_EQ(ctx->best[0].pv[0], NoMove);
  EXPECT_FALSE(ctx->root.stop_pending || ctx->root.easy_move);
  EXPECT_EQ(ctx->count.nodes, 0);
}
