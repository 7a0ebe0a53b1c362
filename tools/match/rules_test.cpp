/*
 * Drives rules_t only through its public calls, with positions given as FEN and moves as UCI text.
 * Most checks start from game_after, which sets up a position and plays a move list, and then ask
 * the resulting game for a move's notation or for the reason it ended. The cases sit in tables,
 * and their checks print the FEN so that a failing row can be found. Refused positions skip the
 * helper and call set_fen directly, because there the error text is the result under test.
 */
#include "tools/match/rules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/tables.h"

namespace {

class Rules : public ::testing::Test {
 protected:
  // GoogleTest runs this once, before the first test of the suite, so the tests share one
  // initialisation.
  static void SetUpTestSuite() { tables_init(); }

  // The game after the moves (UCI text) from fen; fails the test on an illegal move.
  static rules_t game_after(const std::string &fen, const std::string &moves,
                            bool chess960 = false) {
    rules_t rules;
    std::string error;
    // An EXPECT, since GoogleTest's ASSERT macros need a function returning void and this one
    // returns the game.
    EXPECT_TRUE(rules.set_fen(fen, chess960, &error)) << error;
    std::istringstream in(moves);
    // Extraction skips white space, so an empty list plays nothing and the trailing blank of a
    // repeated round does no harm.
    for (std::string text; in >> text;) {
      const int move = rules.move_from_uci(text);
      EXPECT_NE(move, 0) << text;
      // play takes legal moves only, and later moves would no longer fit the position, so the game
      // stops at the first move not found.
      if (move == 0) break;
      rules.play(move);
    }
    return rules;
  }
};

struct SanCase {
  const char *fen;
  const char *uci;
  const char *san;
};

// Among the rows, a1a3 needs the rank because both rooks stand on the a-file, while a4b4 needs
// nothing because the a1 rook cannot reach b4. The knight promoted on d8 does not attack g8, so
// that row expects no "+", unlike the queen on e8.
const SanCase SanCases[] = {
    {StartFen, "g1f3", "Nf3"},
    {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", "Nbd2"},
    {"4k3/8/8/8/R7/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
    {"4k3/8/8/8/R7/8/8/R3K3 w - - 0 1", "a4b4", "Rb4"},
    {"8/8/1k6/8/4Q2Q/8/8/K6Q w - - 0 1", "h4e1", "Qh4e1"},  // file and rank both shared
    {"8/8/1k6/8/4Q2Q/8/8/K6Q w - - 0 1", "h1e1", "Q1e1"},
    {"8/8/1k6/8/4Q2Q/8/8/K6Q w - - 0 1", "e4e1", "Qee1"},
    {"4k3/4r3/8/8/8/8/4N3/1N2K3 w - - 0 1", "b1c3", "Nc3"},  // the other knight is pinned
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
    {"3r2k1/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q+"},
    {"3r2k1/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8n", "exd8=N"},
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
    {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7", "Qxf7#"},
};

TEST_F(Rules, MovesAreWrittenInStandardAlgebraicNotation) {
  for (const SanCase &c : SanCases) {
    rules_t rules = game_after(c.fen, "");
    const int move = rules.move_from_uci(c.uci);
    // Ends the whole test at the first row whose move is not found, since both conversions below
    // require a legal move.
    ASSERT_NE(move, 0) << c.fen << " " << c.uci;
    EXPECT_EQ(rules.move_to_san(move), c.san) << c.fen;
    EXPECT_EQ(rules.move_to_uci(move), c.uci);
  }
}

struct EndCase {
  const char *fen;
  rules_end_t end;
};

// The fifth FEN field is the halfmove clock, so a value of 100 reaches the fifty-move limit
// without playing a move. The rook in that row keeps the material draw from applying.
const EndCase EndCases[] = {
    {StartFen, RulesPlaying},
    {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", RulesCheckmate},
    {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", RulesStalemate},
    {"4k3/8/8/8/8/8/R7/4K3 w - - 100 80", RulesFiftyMoves},
    {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80", RulesCheckmate},  // a mate stands on ply 100
    {"4k3/8/8/8/8/8/8/3BK3 w - - 0 1", RulesNoMatingMaterial},
    {"4k3/8/8/8/8/8/8/3NK3 w - - 0 1", RulesNoMatingMaterial},
    {"2b1k3/8/8/8/8/8/8/3BK3 w - - 0 1", RulesNoMatingMaterial},  // bishops of one colour
    {"4kb2/8/8/8/8/8/8/3BK3 w - - 0 1", RulesPlaying},            // of both colours
    {"4k3/8/8/8/8/8/8/2NNK3 w - - 0 1", RulesPlaying},
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", RulesPlaying},
};

TEST_F(Rules, GamesEndByMateStalemateAndTheDrawRules) {
  for (const EndCase &c : EndCases) {
    rules_t rules = game_after(c.fen, "");
    EXPECT_EQ(rules.end(), c.end) << c.fen;
  }
  // Four plies bring back the starting position, which itself counts as the first occurrence. One
  // round therefore makes two occurrences and play goes on; two rounds make three.
  const std::string out_and_back = "g1f3 g8f6 f3g1 f6g8 ";
  EXPECT_EQ(game_after(StartFen, out_and_back).end(), RulesPlaying);
  EXPECT_EQ(game_after(StartFen, out_and_back + out_and_back).end(), RulesRepetition);
}

// 1500 rounds of four plies make 6000, played straight past the points where a draw was due,
// because play does not stop at the end of a game. The start position has also recurred far more
// than three times, so the expected result fixes an order too: fifty moves is reported ahead of
// repetition.
TEST_F(Rules, AGameLongerThanTheBoardsKeyHistoryGoesOn) {
  std::string moves;
  for (int i = 0; i < 1500; i++) moves += "g1f3 g8f6 f3g1 f6g8 ";
  rules_t rules = game_after(StartFen, moves);
  EXPECT_NE(rules.move_from_uci("e2e4"), 0);
  EXPECT_EQ(rules.end(), RulesFiftyMoves);
}

TEST_F(Rules, Chess960CastlingIsTheKingTakingItsRook) {
  const char *const Corners960 = "r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1";
  rules_t rules = game_after(Corners960, "", true);
  // The two-square king move names no castling in this notation, although the right to castle
  // short exists.
  EXPECT_EQ(rules.move_from_uci("e1g1"), 0);
  const int short_castle = rules.move_from_uci("e1h1");
  ASSERT_NE(short_castle, 0);
  EXPECT_EQ(rules.move_to_san(short_castle), "O-O");
  EXPECT_EQ(rules.move_to_san(rules.move_from_uci("e1a1")), "O-O-O");
  // X-FEN letters name the same rooks; black castles long in the same notation.
  game_after("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1 e8a8", true);
  // In a standard game castling is the king's two-square move.
  rules_t standard = game_after("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "");
  // The same placement and rights as above; only the chess960 flag differs, and it swaps which of
  // the two spellings is accepted.
  EXPECT_EQ(standard.move_from_uci("e1h1"), 0);
  EXPECT_NE(standard.move_from_uci("e1g1"), 0);

  // From any start: a king on g1 castles short without moving and long; a king on b1
  // castles long with the rook on a1.
  rules_t any = game_after("1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "", true);
  EXPECT_EQ(any.move_to_san(any.move_from_uci("g1h1")), "O-O");
  EXPECT_EQ(any.move_to_san(any.move_from_uci("g1b1")), "O-O-O");
  // The king goes from b1 to c1 and the rook from a1 to d1, so the rook crosses the king's
  // starting square.
  rules_t left = game_after("rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1", "", true);
  EXPECT_EQ(left.move_to_san(left.move_from_uci("b1a1")), "O-O-O");
}

struct BadFenCase {
  const char *fen;
  bool chess960;
  const char *reason;  // part of the error text
};

// The HAha row is the position accepted above as Corners960, refused here because chess960 is
// false. In the last row K is a valid letter, so the error has to name the Z.
const BadFenCase BadFenCases[] = {
    {"8/8/8/8/8/8/8/8 w - - 0 1", false, "king"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", false, "side"},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e4 0 1", false, "en-passant"},
    {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", false, "last rank"},
    {"4k3/9/8/8/8/8/8/4K3 w - - 0 1", false, "placement"},
    {"4k3/8/8/8/8/8/8/4K3 w", false, "four fields"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", false, "Chess960"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KZ - 0 1", true, "castling right 'Z'"},
};

TEST_F(Rules, PositionsTheRefereeCannotJudgeAreRefusedWithAReason) {
  for (const BadFenCase &c : BadFenCases) {
    rules_t rules;
    std::string error;
    EXPECT_FALSE(rules.set_fen(c.fen, c.chess960, &error)) << c.fen;
    // Matches only a fragment, so the wording around it may change as long as the reason stays
    // recognisable.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.fen << ": " << error;
  }
}

}  // namespace
