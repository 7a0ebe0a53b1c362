/*
 * Checks the FEN text made from single opening lines and from Chess960 numbers. The first test
 * compares literal strings, including blank and comment lines. The second pins two known arrays,
 * then walks all 960 numbers and checks the rules of the set-up on each FEN.
 */
#include "tools/match/openings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(OpeningLines, EpdOperationsGiveWayToMoveNumbers) {
  EXPECT_EQ(openings_fen_of_line("8/8/8/8/8/8/8/K6k w - - bm Kb2; id \"x\";"),
            "8/8/8/8/8/8/8/K6k w - - 0 1");
  EXPECT_EQ(openings_fen_of_line("8/8/8/8/8/8/8/K6k b - - 12 40"), "8/8/8/8/8/8/8/K6k b - - 12 40");
  EXPECT_EQ(openings_fen_of_line("8/8/8/8/8/8/8/K6k b - - 12 40 ;D1 3"),
            "8/8/8/8/8/8/8/K6k b - - 12 40");
  EXPECT_EQ(openings_fen_of_line("   "), "");
  EXPECT_EQ(openings_fen_of_line("# a comment"), "");
}

// Each start position: bishops on squares of both colours, the king between the rooks, Black
// the mirror of White, and the castling field naming the rook files, outer h-side rook first.
TEST(Chess960Starts, AreTheNineHundredAndSixtyArraysWithTheirRooksNamed) {
  EXPECT_EQ(openings_chess960_start(518),
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1");
  EXPECT_EQ(openings_chess960_start(0), "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1");
  std::set<std::string> seen;
  for (int n = 0; n < 960; n++) {
    const std::string fen = openings_chess960_start(n);
    // White's back rank comes last in the board field; with no empty squares it is eight letters.
    const std::string white = fen.substr(fen.find_last_of('/') + 1, 8);
    const std::string black = fen.substr(0, 8);
    // Stops the test here, since the loop below indexes eight characters.
    ASSERT_EQ(white.size(), 8u);
    const size_t king = white.find('K'), rook = white.find('R'), last_rook = white.rfind('R');
    EXPECT_TRUE(rook < king && king < last_rook) << fen;
    // Square colour alternates along a rank, so bishops on opposite colours have file indexes with
    // an odd sum: 2 + 5 = 7 for 518.
    EXPECT_EQ((white.find('B') + white.rfind('B')) % 2, 1u) << fen;
    for (size_t i = 0; i < 8; i++) EXPECT_EQ(black[i], white[i] - 'A' + 'a') << fen;
    const std::string castling = {char('A' + last_rook), char('A' + rook), char('a' + last_rook),
                                  char('a' + rook)};
    EXPECT_NE(fen.find(" w " + castling + " - 0 1"), std::string::npos) << fen;
    seen.insert(white);
  }
  // The set drops duplicates, so a full count proves that no two numbers share an array.
  EXPECT_EQ(seen.size(), 960u);
}

}  // namespace
