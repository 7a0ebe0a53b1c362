/*
 * Tests how a position gets from FEN text into a board and back, and which positions are refused.
 * Most tests read a FEN with board_from_fen and then check single fields, the text written by
 * board_to_fen, or the whole record through board_is_consistent. The castling tests cover both
 * ways of naming rooks, with the reader in standard and in Chess960 mode. The death tests at the
 * end expect the process to exit, with the exact message, for bad syntax and for impossible
 * positions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "position/attack.h"
#include "position/board.h"
#include "position/castle.h"
#include "position/fen.h"
#include "position/hash.h"
#include "position/value.h"
#include "tests/support/board_check.h"
#include "tests/support/tables.h"

namespace {

// googletest builds a new fixture for every test, so each starts with a zeroed board; within a
// test the loops reuse it, and board_from_fen has to overwrite whatever the previous case left
// behind.
class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override { tables_init(); }
  board_t board{};
};

std::string fen_of(const board_t &board) {
  // 92 bytes is the smallest buffer that board_to_fen accepts.
  char text[92];
  EXPECT_TRUE(board_to_fen(&board, text, sizeof text));
  return text;
}

std::string square_list(const int list[]) {
  std::string text;
  // Relies on the NoSquare marker rather than on the counts, so a list that is not closed shows up
  // as a wrong string.
  for (; *list != NoSquare; list++) {
    // Two characters for file and rank, plus the terminating zero.
    char name[3];
    square_to_string(*list, name, sizeof name);
    text += text.empty() ? "" : " ";
    text += name;
  }
  return text;
}

TEST_F(BoardTest, StartPositionListsCountsAndState) {
  board_from_fen(&board, StartFen);
  EXPECT_EQ(square_list(board.piece_list[WhiteSide]), "e1 d1 a1 h1 c1 f1 b1 g1");
  EXPECT_EQ(square_list(board.piece_list[BlackSide]), "e8 d8 a8 h8 c8 f8 b8 g8");
  EXPECT_EQ(square_list(board.pawn_list[WhiteSide]), "a2 b2 c2 d2 e2 f2 g2 h2");
  EXPECT_EQ(square_list(board.pawn_list[BlackSide]), "a7 b7 c7 d7 e7 f7 g7 h7");
  EXPECT_EQ(board.total_pieces, 32);
  EXPECT_EQ(board.material_sum[WhiteSide], 4100);
  EXPECT_EQ(board.material_sum[BlackSide], 4100);
  // All four rights: 1 + 2 + 4 + 8.
  EXPECT_EQ(board.castle_flags, 15);
  EXPECT_EQ(board.ep_target, NoSquare);
  EXPECT_EQ(board.reversible_plies, 0);
  // With a halfmove number of 0 there are no earlier positions to stand in for, so the history
  // starts empty.
  EXPECT_EQ(board.key_stack_top, 0);
  EXPECT_EQ(board.side_to_move, WhiteSide);
  EXPECT_EQ(board.last_capture_square, NoSquare);
  // Pawns on their second rank, counted from their own side.
  EXPECT_EQ(board.pawn_file_bits[WhiteSide][FileE], 2);
  EXPECT_EQ(board.pawn_file_bits[BlackSide][FileE], 2);
  // The array is indexed by file number with room on either side of the board, and the column left
  // of the a-file must stay empty.
  EXPECT_EQ(board.pawn_file_bits[WhiteSide][FileA - 1], 0);
  EXPECT_TRUE(board_is_consistent(board));
}

TEST_F(BoardTest, PieceListIsKingThenKindOrderStableBySquare) {
  board_from_fen(&board, "4k3/8/8/8/8/8/8/NBRQKQRB w - - 0 1");
  // Kind comes before square: the queens on d1 and f1 precede the rooks on c1 and g1, and within
  // each pair the lower file comes first.
  EXPECT_EQ(square_list(board.piece_list[WhiteSide]), "e1 d1 f1 c1 g1 b1 h1 a1");
  board_from_fen(&board, "n1b1k3/1q6/8/8/8/8/5N2/K1Nr4 b - - 0 1");
  // The rook on d1 precedes the bishop on c8 and the knight on a8, although it stands at the other
  // end of the board.
  EXPECT_EQ(square_list(board.piece_list[BlackSide]), "e8 b7 d1 c8 a8");
  EXPECT_EQ(square_list(board.piece_list[WhiteSide]), "a1 c1 f2");
  EXPECT_TRUE(board_is_consistent(board));
}

TEST_F(BoardTest, FenRoundTripKeepsTheText) {
  // The shortened inputs show the defaults. A missing, non-numeric or doubly spaced halfmove
  // number reads as 0, and digits count up to the first other character, so 12abc gives 12. A
  // number of thirty digits must stop at 1000 rather than overflow, and the fullmove number after
  // it is still read.
  const struct {
    const char *in;
    const char *out;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 30", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 30"},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
       "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"},
      {"8/8/8/8/8/8/8/K6k w - -", "8/8/8/8/8/8/8/K6k w - - 0 1"},
      {"8/8/8/8/8/8/8/K6k w - - x", "8/8/8/8/8/8/8/K6k w - - 0 1"},
      {"8/8/8/8/8/8/8/K6k w - -  12", "8/8/8/8/8/8/8/K6k w - - 0 1"},
      {"8/8/8/8/8/8/8/K6k b - - 12abc", "8/8/8/8/8/8/8/K6k b - - 12 1"},
      {"8/8/8/8/8/8/8/K6k w - - 123456789012345678901234567890 9",
       "8/8/8/8/8/8/8/K6k w - - 1000 9"},
      // A fullmove number of 0 reads as 1; a huge one saturates.
      {"8/8/8/8/8/8/8/K6k w - - 3 0", "8/8/8/8/8/8/8/K6k w - - 3 1"},
      {"8/8/8/8/8/8/8/K6k b - - 3 123456789", "8/8/8/8/8/8/8/K6k b - - 3 9999"},
  };
  for (const auto &c : cases) {
    board_from_fen(&board, c.in);
    EXPECT_EQ(fen_of(board), c.out) << c.in;
    EXPECT_TRUE(board_is_consistent(board)) << c.in;
  }
}

TEST_F(BoardTest, FenWriterNeedsNinetyTwoBytes) {
  board_from_fen(&board, StartFen);
  char text[92] = "untouched";
  // One byte too few is refused before anything is written, even though the start position's text
  // would fit easily.
  EXPECT_FALSE(board_to_fen(&board, text, 91));
  EXPECT_STREQ(text, "untouched");
}

TEST_F(BoardTest, CastlingLetterNeedsKingAndRookAtHome) {
  // Letters without a king and rook in place are dropped silently instead of failing. In the first
  // row White's king is on f1, so KQ vanish and 4 + 8 remain; in the third, White lacks the a1
  // rook and Black the h8 rook, leaving 1 + 8.
  const struct {
    const char *fen;
    int flags;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", CastleBlackShort | CastleBlackLong},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 15},
      {"r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", CastleWhiteShort | CastleBlackLong},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kk - 0 1", CastleWhiteShort | CastleBlackShort},
      {"r3k2b/8/8/8/8/8/8/R3K2R w - - 0 1", 0},
  };
  for (const auto &c : cases) {
    board_from_fen(&board, c.fen);
    EXPECT_EQ(board.castle_flags, c.flags) << c.fen;
  }
}

// The rook squares of the rights held, White short, White long, Black short, Black long;
// NoSquare for a right not held.
std::vector<int> castle_rooks(const board_t &board) {
  std::vector<int> rooks;
  for (int index = 0; index < CastleRightNb; index++) {
    // The bit number is also the index of castle_path. The rook is taken only for a right that is
    // held, because the path of one not held at set-up is zero, which is not the same as NoSquare.
    const bool held = (board.castle_flags & (1 << index)) != 0;
    rooks.push_back(held ? board.castle_path[index].rook_from : NoSquare);
  }
  return rooks;
}

TEST_F(BoardTest, CastlingFieldNamesRooksByLetterOrFile) {
  constexpr int No = NoSquare;
  // A file letter picks its side by where the rook stands relative to the king: with the king on
  // g1, H is the short side and E the long side. In GHBA, G grants the short side first, so H is
  // ignored, and B likewise shuts out A. Letters that find no matching rook are dropped without an
  // error, and file letters may come in any order.
  const struct {
    const char *fen;
    bool chess960;
    std::vector<int> rooks;
  } cases[] = {
      // Shredder-FEN in either mode; KQkq only in Chess960 mode when the king is off the e-file.
      {"qbbnrnkr/pppppppp/8/8/8/8/PPPPPPPP/QBBNRNKR w HEhe - 0 1", false, {H1, E1, H8, E8}},
      {"qbbnrnkr/pppppppp/8/8/8/8/PPPPPPPP/QBBNRNKR w HEhe - 0 1", true, {H1, E1, H8, E8}},
      {"qbbnrnkr/pppppppp/8/8/8/8/PPPPPPPP/QBBNRNKR w KQkq - 0 1", true, {H1, E1, H8, E8}},
      {"qbbnrnkr/pppppppp/8/8/8/8/PPPPPPPP/QBBNRNKR w KQkq - 0 1", false, {No, No, No, No}},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", false, {H1, A1, H8, A8}},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w ahAH - 0 1", false, {H1, A1, H8, A8}},
      // KQkq is the outermost rook, a file letter (X-FEN) an inner one.
      {"r2rk2r/8/8/8/8/8/8/RR2K1RR w KQkq - 0 1", true, {H1, A1, H8, A8}},
      {"r2rk2r/8/8/8/8/8/8/RR2K1RR w GBkd - 0 1", false, {G1, B1, H8, D8}},
      {"r2rk2r/8/8/8/8/8/8/RR2K1RR w KBkd - 0 1", false, {H1, B1, H8, D8}},
      // A side already granted keeps its first rook.
      {"4k3/8/8/8/8/8/8/RR2K1RR w GHBA - 0 1", false, {G1, B1, No, No}},
      // No rook of that colour on the file, the king's own file, a king off its first rank.
      {"4k3/8/8/8/8/8/8/R3K2R w CFh - 0 1", false, {No, No, No, No}},
      {"4k3/8/8/8/8/8/8/R3K2R w EeH - 0 1", false, {H1, No, No, No}},
      {"4k3/8/8/8/8/8/4K3/R6R w HAKQ - 0 1", true, {No, No, No, No}},
      {"8/8/8/8/8/4k3/8/R1r1K2R w c - 0 1", false, {No, No, No, No}},
      // Kings at the edge castle toward the only side they have.
      {"k6r/8/8/8/8/8/P7/RK6 w Ahb - 0 1", true, {No, A1, H8, No}},
  };
  for (const auto &c : cases) {
    board_from_fen(&board, c.fen, c.chess960);
    EXPECT_EQ(castle_rooks(board), c.rooks) << c.fen << (c.chess960 ? " (Chess960)" : "");
    // Consistency is also checked where rights were dropped, since the rights, paths and keys must
    // still agree then.
    EXPECT_TRUE(board_is_consistent(board)) << c.fen;
  }
}

// The third field of the board's FEN text.
std::string castling_field(const board_t &board, bool shredder) {
  char text[92];
  EXPECT_TRUE(board_to_fen(&board, text, sizeof text, shredder));
  // Extraction splits at white space, so the third word is the castling field, or "-" when there
  // are no rights.
  std::istringstream fields(text);
  std::string placement, side, rights;
  fields >> placement >> side >> rights;
  return rights;
}

TEST_F(BoardTest, FenWriterGivesKqkqForStandardRightsAndFilesOtherwise) {
  // Standard form uses KQkq for a right whose king and rook stand on the usual squares and a file
  // letter otherwise, chosen right by right: in GBkd Black's h8 rook is written k, while his d8
  // rook needs its file. The Shredder form uses file letters throughout.
  const struct {
    const char *fen;
    const char *rights;    // board_to_fen
    const char *shredder;  // board_to_fen in Shredder-FEN
  } cases[] = {
      {StartFen, "KQkq", "HAha"},
      {"qbbnrnkr/pppppppp/8/8/8/8/PPPPPPPP/QBBNRNKR w HEhe - 0 1", "HEhe", "HEhe"},
      {"r2rk2r/8/8/8/8/8/8/RR2K1RR w GBkd - 0 1", "GBkd", "GBhd"},
      {"r3k3/8/8/8/8/8/8/R3K2R w Kq - 0 1", "Kq", "Ha"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "-", "-"},
  };
  for (const auto &c : cases) {
    board_from_fen(&board, c.fen);
    EXPECT_EQ(castling_field(board, false), c.rights) << c.fen;
    EXPECT_EQ(castling_field(board, true), c.shredder) << c.fen;
    // Both forms read back to the same rights with the same rooks, in either mode.
    for (const bool chess960 : {false, true}) {
      // Two reader modes times two written forms gives four trips for each position.
      for (const bool shredder : {false, true}) {
        char text[92];
        ASSERT_TRUE(board_to_fen(&board, text, sizeof text, shredder));
        board_t again{};
        board_from_fen(&again, text, chess960);
        EXPECT_EQ(castle_rooks(again), castle_rooks(board)) << text;
        // Equal keys show that the spelling of the rights leaves no trace in the position.
        EXPECT_EQ(again.position_key, board.position_key) << text;
      }
    }
  }
}

TEST_F(BoardTest, Chess960PredicateNeedsARightOffTheStandardSquares) {
  // Only rights that are held count. The shuffled back rank with "-" is not Chess960, nor is Kq
  // beside extra inner rooks, because the rooks named stand on h1 and a8; the single d8 rook in Kd
  // is enough to make it so.
  const struct {
    const char *fen;
    bool chess960;
  } cases[] = {
      {StartFen, false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", false},
      {"qbbnrnkr/pppppppp/8/8/8/8/PPPPPPPP/QBBNRNKR w HEhe - 0 1", true},
      {"qbbnrnkr/pppppppp/8/8/8/8/PPPPPPPP/QBBNRNKR w - - 0 1", false},
      {"r2rk2r/8/8/8/8/8/8/RR2K1RR w Kd - 0 1", true},
      {"r2rk2r/8/8/8/8/8/8/RR2K1RR w Kq - 0 1", false},
  };
  for (const auto &c : cases) {
    board_from_fen(&board, c.fen);
    EXPECT_EQ(board_is_chess960(&board), c.chess960) << c.fen;
  }
}

TEST_F(BoardTest, EnPassantTargetKeptOnlyWhenCapturePossible) {
  // In the first two rows White's e5 pawn can take on either side, as Black pawns stand on d5 and
  // f5. In the third, White's pawn is only on e4, so nothing can capture on d6 and the target is
  // dropped. The c3 row is the same rule for Black, with b4 beside c4.
  const struct {
    const char *fen;
    int target;
  } cases[] = {
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", F6},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", D6},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", NoSquare},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", NoSquare},
      {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", C3},
      // No pawn behind the target, or the target square occupied.
      {"4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1", NoSquare},
      {"4k3/8/4n3/3Pp3/8/8/8/4K3 w - e6 0 1", NoSquare},
      // The capturing pawn must stand beside the double-stepped one, not on an edge wrap.
      {"4k3/8/8/p6P/8/8/8/4K3 w - a6 0 1", NoSquare},
  };
  for (const auto &c : cases) {
    board_from_fen(&board, c.fen);
    EXPECT_EQ(board.ep_target, c.target) << c.fen;
  }
}

TEST_F(BoardTest, HalfmoveNumberFillsKeyHistoryWithZeroKeys) {
  board_from_fen(&board, "4k3/8/8/8/8/8/8/4K3 w - - 45 1");
  // The two numbers must match, since each reversible ply needs one entry in the history.
  EXPECT_EQ(board.reversible_plies, 45);
  EXPECT_EQ(board.key_stack_top, 45);
  for (int i = 0; i < 45; i++) EXPECT_EQ(board.key_stack[i], 0u) << i;
}

TEST_F(BoardTest, TenWhiteBishopsAreAcceptedSilently) {
  ::testing::internal::CaptureStdout();
  // Limits apply to pieces, pawns and men per colour, not to single kinds. Ten bishops and a king
  // make 11 pieces, well below 16.
  board_from_fen(&board, "4k3/8/8/8/8/8/BBBBB3/BBBBBK2 w - - 0 1");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(board.piece12_count[WhiteBishop12], 10);
  EXPECT_TRUE(board_is_consistent(board));
}

TEST_F(BoardTest, CheckAndLegalityPredicates) {
  board_from_fen(&board, "4k3/8/8/8/8/8/8/4K2r w - - 0 1");
  // The rook on h1 sees e1 across the empty f1 and g1. White is to move, so being in check is
  // legal; only the side that has just moved may not be.
  EXPECT_TRUE(board_is_check(&board));
  EXPECT_TRUE(board_is_legal(&board));
  board_from_fen(&board, StartFen);
  EXPECT_FALSE(board_is_check(&board));
  EXPECT_TRUE(board_is_legal(&board));
}

TEST_F(BoardTest, CopyIsWholeRecord) {
  board_from_fen(&board, "4k3/8/8/8/8/8/8/4K3 w - - 20 1");
  board_t copy;
  board_copy(&copy, &board);
  // Comparing raw bytes works because board_copy copies the record as bytes, padding included. The
  // 20 plies make sure that the history is not empty.
  EXPECT_EQ(std::memcmp(&copy, &board, sizeof board), 0);
}

using BoardDeathTest = BoardTest;

// googletest runs suites whose names end in DeathTest ahead of the others, which is why the
// fixture has a second name.
TEST_F(BoardDeathTest, FenSyntaxErrorIsFatalAtOffendingIndex) {
  // The position is the zero-based index of the first character that cannot be accepted. In 44p
  // the two fours already fill the rank, so p at index 2 is at fault; in 54 it is the second
  // digit, since 5 + 4 exceeds 8. KQkq letters must keep their order, so QK fails at the K. An en
  // passant target must lie on rank 6 with White to move and on rank 3 with Black, so a wrong rank
  // fails at the digit. Text that ends too early fails at its length.
  const struct {
    const char *fen;
    int pos;
  } cases[] = {
      {"", 0},
      {"9/8/8/8/8/8/8/8 w - - 0 1", 0},
      {"44p/8/8/8/8/8/8/8 w - - 0 1", 2},
      {"54/8/8/8/8/8/8/8 w - - 0 1", 1},
      {"0/8/8/8/8/8/8/8 w - - 0 1", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1", 42},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP", 34},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/ w KQkq - 0 1", 43},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", 44},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR wKQkq - 0 1", 45},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w QK - 0 1", 47},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KK - 0 1", 47},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkqx - 0 1", 50},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", 50},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1", 52},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq e6 0 1", 52},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq i6 0 1", 51},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq ", 51},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - e", 49},
  };
  for (const auto &c : cases) {
    // Anchored at both ends, so any extra output on the error stream fails the match; the
    // parentheses are escaped because the text is a regular expression.
    const std::string message =
        "^board_from_fen\\(\\): bad FEN \\(pos=" + std::to_string(c.pos) + "\\)\n$";
    // The statement runs in a child process, so the exit does not stop the loop and the board here
    // stays as it was.
    EXPECT_EXIT(board_from_fen(&board, c.fen), ::testing::ExitedWithCode(1), message) << c.fen;
  }
}

TEST_F(BoardDeathTest, ImpossiblePositionIsFatal) {
  // These texts are all well-formed FEN, so it is the men that are refused. Kings, pawns on the
  // last ranks and the limits of 8 and 16 are caught while the lists are built; the illegal check
  // and the three checkers need attack queries and are caught by the FEN reader. The last row has
  // 9 pieces and 8 pawns, each within its own limit but 17 men together.
  const char *const cases[] = {
      "8/8/8/8/8/8/8/8 w - - 0 1",                  // no kings
      "4k3/8/8/8/8/8/8/8 w - - 0 1",                // no White king
      "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",             // two White kings
      "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",             // pawn on rank 8
      "4k3/8/8/8/8/8/8/p3K3 b - - 0 1",             // pawn on rank 1
      "4k3/p7/pppppppp/8/8/8/8/4K3 w - - 0 1",      // nine Black pawns
      "4k3/8/8/8/8/8/8/4R2K w - - 0 1",             // side not to move in check
      "4k3/8/8/8/8/3n4/8/r3K2r w - - 0 1",          // three checkers
      "QQQQQQQQ/QQQQQQQQ/K7/8/8/8/8/7k w - - 0 1",  // seventeen pieces
      "NNNNNNNN/k7/8/8/8/8/PPPPPPPP/K7 w - - 0 1",  // seventeen men
  };
  for (const char *fen : cases) {
    // One message serves both sources of refusal, so a case does not show which rule stopped it.
    EXPECT_EXIT(board_from_fen(&board, fen), ::testing::ExitedWithCode(1),
                "^board_init_list\\(\\): illegal position\n$")
        << fen;
  }
}

}  // namespace
