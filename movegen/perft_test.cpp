#include "movegen/perft.h"

#include <gtest/gtest.h>

#include "position/fen.h"
#include "tests/support/perft_data.h"
#include "tests/support/tables.h"

namespace {

class PerftTest : public ::testing::Test {
 protected:
  void SetUp() override { tables_init(); }
  board_t board{};
};

// Every reference count whose tree stays below the budget; the deep counts
// run in DISABLED_PerftMatchesEveryReferenceCount and scripts/perft.
TEST_F(PerftTest, MatchesReferenceCountsOfEveryPosition) {
  const uint64_t budget = perft_under_sanitizer() ? 200000 : 5000000;
  const auto cases = perft_cases();
  ASSERT_EQ(cases.size(), 25u);
  for (const auto &c : cases) {
    board_from_fen(&board, c.fen.c_str());
    for (size_t d = 0; d < c.counts.size() && c.counts[d] <= budget; d++) {
      EXPECT_EQ(perft(&board, static_cast<int>(d + 1)), c.counts[d]) << c.fen << " depth " << d + 1;
    }
  }
}

// En passant against a check: blocking a slider, taking the checking pawn, and both refused
// when they expose the king.
TEST_F(PerftTest, EnPassantAgainstACheckMatchesReferenceCounts) {
  const auto cases = perft_cases(PerftEnPassantChecks);
  ASSERT_EQ(cases.size(), 9u);
  for (const auto &c : cases) {
    board_from_fen(&board, c.fen.c_str());
    for (size_t d = 0; d < c.counts.size(); d++) {
      EXPECT_EQ(perft(&board, static_cast<int>(d + 1)), c.counts[d]) << c.fen << " depth " << d + 1;
    }
  }
}

// Chess960 start positions, positions made for each castling rule and positions of random
// games, counted by Stockfish in its Chess960 mode; scripts/perft960 compares many more.
TEST_F(PerftTest, Chess960MatchesReferenceCountsOfEveryPosition) {
  const uint64_t budget = perft_under_sanitizer() ? 200000 : 3000000;
  const auto cases = perft_cases("perft960.epd");
  ASSERT_EQ(cases.size(), 38u);
  for (const auto &c : cases) {
    board_from_fen(&board, c.fen.c_str(), true);
    for (size_t d = 0; d < c.counts.size() && c.counts[d] <= budget; d++) {
      EXPECT_EQ(perft(&board, static_cast<int>(d + 1)), c.counts[d]) << c.fen << " depth " << d + 1;
    }
  }
}

TEST_F(PerftTest, DISABLED_PerftMatchesEveryReferenceCount) {
  for (const auto &c : perft_cases()) {
    board_from_fen(&board, c.fen.c_str());
    for (size_t d = 0; d < c.counts.size(); d++) {
      EXPECT_EQ(perft(&board, static_cast<int>(d + 1)), c.counts[d]) << c.fen << " depth " << d + 1;
    }
  }
}

TEST_F(PerftTest, DepthZeroCountsTheRootAndDivideSumsToTotal) {
  board_from_fen(&board, StartFen);
  EXPECT_EQ(perft(&board, 0), 1u);
  list_t moves;
  uint64_t counts[256];
  EXPECT_EQ(perft_divide(&board, 3, &moves, counts), 8902u);
  ASSERT_EQ(moves.count, 20);
  uint64_t sum = 0;
  for (int i = 0; i < moves.count; i++) sum += counts[i];
  EXPECT_EQ(sum, 8902u);
}

}  // namespace
