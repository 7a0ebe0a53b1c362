#include "movegen/see.h"

#include <gtest/gtest.h>

#include "tests/support/move_text.h"

namespace {

TEST(SeeMove, ValuesOfExchanges) {
  const struct {
    const char *fen;
    const char *move;
    int value;
  } cases[] = {
      {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 325},           // undefended knight
      {"4k3/8/2p5/3p4/8/8/3Q4/4K3 w - - 0 1", "d2d5", 100 - 1000},  // pawn defended by a pawn
      {"3r3k/3r4/8/8/8/8/3R4/3R2K1 w - - 0 1", "d2d7", 500},        // second rook behind the first
      {"4k3/3p4/8/4N3/8/8/8/4K3 w - - 0 1", "e5d7", 100 - 325},     // defended by the king only
      {"4k3/3p4/8/4N3/8/8/8/3RK3 w - - 0 1", "e5d7", 100},          // the king cannot recapture
      {"4k3/8/8/8/8/3p4/8/4K3 w - - 0 1", "e1e2", -10000},          // king into a pawn's attack
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 900},             // quiet promotion, unattacked
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", 500 + 900},     // capturing promotion
      {"1rr1k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", 500 + 900 - 1000},
      // A pawn recapturing on the last rank promotes: worth the piece taken plus 900.
      {"4k3/8/8/8/8/8/3p4/R3b2K w - - 0 1", "a1e1", 325 - 1400},
      // En passant: a rook behind the captured pawn joins the capturer's side.
      {"4k3/2p5/8/3pP3/8/8/8/3RK3 w - d6 0 1", "e5d6", 100},
      {"4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0},
      // ... and so does a bishop behind the capturer on the diagonal through the target.
      {"4k3/2p5/8/3pP3/8/6B1/8/4K3 w - d6 0 1", "e5d6", 100},
      // A quiet move onto an attacked square loses the piece.
      {"4k3/8/8/8/2p5/8/8/3RK3 w - - 0 1", "d1d3", -500},
      {"4k3/8/8/8/8/8/8/3RK3 w - - 0 1", "d1d3", 0},
  };
  for (const auto &c : cases) {
    const board_t board = board_of(c.fen);
    EXPECT_EQ(see_move(move_of(c.move, board), &board), c.value) << c.fen << " " << c.move;
  }
}

// Fifteen White men attack d4 directly and a sixteenth from behind the moving
// queen: all of them enter the attacker list at once.
TEST(SeeMove, SixteenAttackersOfOneColourFit) {
  const board_t board = board_of("k7/8/2N1N3/1nQQQN2/2Q1Q3/1NKQQN2/2NQN3/8 w - - 0 1");
  EXPECT_EQ(see_move(move_of("d3d4", board), &board), -1000 + 325);
}

}  // namespace
