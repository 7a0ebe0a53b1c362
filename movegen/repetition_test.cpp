/*
 * Checks board_is_repetition from three sides: games played move by move from the start position,
 * key histories written by hand, and positions loaded with the halfmove clock around 100. The
 * first shows real moves filling the history, the second pins down which distances are compared,
 * and the third covers the order of the mate test and the fifty-move rule.
 */
#include <gtest/gtest.h>

#include <string>

#include "movegen/move_do.h"
#include "movegen/repetition.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/move.h"
#include "tests/support/tables.h"

namespace {

class RepetitionTest : public ::testing::Test {
 protected:
  void SetUp() override { tables_init(); }

  // Each text is read against the board left by the moves before it, so order matters. A further
  // call plays on from the current board but starts again at undo[0], overwriting records; that is
  // harmless here because no move is taken back.
  void play(const char *const moves[], int count) {
    for (int i = 0; i < count; i++) {
      const int move = move_from_string(moves[i], &board);
      ASSERT_NE(move, NoMove) << moves[i];
      move_do(&board, move, &undo[i]);
    }
  }

  board_t board{};
  undo_t undo[16];
};

TEST_F(RepetitionTest, KnightsOutAndBackRepeatAfterFourPlies) {
  board_from_fen(&board, StartFen);
  // After three plies the window is too short to compare anything. The fourth restores the start
  // position, found four keys back. After b1c3 the one key compared is that of the position after
  // g1f3, which differs.
  const char *const moves[] = {"g1f3", "g8f6", "f3g1", "f6g8", "b1c3"};
  play(moves, 3);
  EXPECT_FALSE(board_is_repetition(&board));
  play(&moves[3], 1);
  EXPECT_TRUE(board_is_repetition(&board));  // one earlier occurrence is enough
  play(&moves[4], 1);
  EXPECT_FALSE(board_is_repetition(&board));
}

TEST_F(RepetitionTest, PawnMovesRestartTheWindow) {
  board_from_fen(&board, StartFen);
  // The knights' return repeats the position after e7e5, four reversible plies back.
  const char *const moves[] = {"e2e4", "e7e5", "g1f3", "g8f6", "f3g1", "f6g8"};
  // This holds only if the key after e7e5 equals the later one, so the double push must leave no
  // en passant trace in it when no pawn can capture.
  play(moves, 6);
  EXPECT_EQ(board.reversible_plies, 4);
  EXPECT_TRUE(board_is_repetition(&board));
}

// With a clock of 9 the distances compared are 4, 6 and 8, so a match planted at 3 or 5 goes
// unseen. Clocks stay below 100 to keep the fifty-move rule out of the result.
TEST_F(RepetitionTest, KeysAreComparedOnlyAtEvenDistancesFromFourWithinTheWindow) {
  const struct {
    int halfmove;
    int distance;  // key_stack_top - distance holds the current key
    bool repetition;
  } cases[] = {
      {3, 4, false}, {4, 4, true},   {4, 2, false},  {9, 3, false},   {9, 5, false},
      {9, 8, true},  {9, 10, false}, {99, 98, true}, {99, 99, false},
  };
  for (const auto &c : cases) {
    board_from_fen(&board,
                   ("4k3/8/8/8/8/8/8/R3K3 w - - " + std::to_string(c.halfmove) + " 1").c_str());
    // The clock in the text must also set the length of the key history, or there would be no
    // slots to plant a key in.
    ASSERT_EQ(board.key_stack_top, c.halfmove);
    if (c.distance <= board.key_stack_top)
      board.key_stack[board.key_stack_top - c.distance] = board.position_key;
    EXPECT_EQ(board_is_repetition(&board), c.repetition) << c.halfmove << " " << c.distance;
  }
}

TEST_F(RepetitionTest, FiftyMoveRuleYieldsOnlyToMate) {
  const struct {
    const char *fen;
    bool draw;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3 b - - 100 80", true},      // quiet position
      {"4k3/8/8/8/8/8/8/4K2R b - - 100 80", true},      // not in check
      {"4k3/8/8/8/8/8/8/4R1K1 b - - 100 80", true},     // check with an escape
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80", false},  // mated on the hundredth ply
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 101 80", true},   // past it, even mate is a draw
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 99 80", false},
  };
  // The same mated position runs at three clocks: 99 falls through to the key search and finds
  // nothing, 100 reaches the mate test, and 101 returns a draw before it.
  for (const auto &c : cases) {
    board_from_fen(&board, c.fen);
    EXPECT_EQ(board_is_repetition(&board), c.draw) << c.fen;
  }
}

}  // namespace
