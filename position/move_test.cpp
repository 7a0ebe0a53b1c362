/*
 * Checks the square and piece tables, the 16-bit move codes built on them, and their text forms.
 * The fixture calls tables_init before each test, since move_make and the piece lookups read
 * tables. Tests that depend on position load a FEN into the shared board first, because a text
 * such as e1g1 gets its kind from the men standing there. The castling test runs moves through
 * both directions of the UCI conversion, in standard and Chess960 form.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "position/board.h"
#include "position/fen.h"
#include "position/move.h"
#include "tests/support/tables.h"

namespace {

class MoveTest : public ::testing::Test {
 protected:
  void SetUp() override { tables_init(); }
  board_t board{};
};

std::string move_text(int move) {
  // Six bytes hold four square characters, a promotion letter and the terminator, the least size
  // move_to_string accepts.
  char text[6];
  EXPECT_TRUE(move_to_string(move, text, sizeof text));
  return text;
}

TEST_F(MoveTest, SquareTextForms) {
  const struct {
    const char *text;
    int square;
  } cases[] = {
      {"e4", E4},      {"a1", A1},       {"h8", H8},        {"i4", NoSquare}, {"e9", NoSquare},
      {"e", NoSquare}, {"E4", NoSquare}, {"e4x", NoSquare}, {"", NoSquare},   {"e0", NoSquare},
  };
  // Trailing characters make a square name invalid, which is why move_from_string cuts out two
  // characters before it looks one up.
  for (const auto &c : cases) EXPECT_EQ(square_from_string(c.text), c.square) << c.text;
  // Squares step by 1 per file and 16 per rank, so e4 = 120 puts a1 at 120 - 48 - 4 = 68.
  EXPECT_EQ(E4, 120);
  for (const int sq : SquareFrom64) {
    char text[3];
    ASSERT_TRUE(square_to_string(sq, text, sizeof text));
    EXPECT_EQ(square_from_string(text), sq);
  }
  // Two letters would fit but not their terminator, so the call must fail and leave the buffer
  // untouched.
  char small[2] = {'x', 'y'};
  EXPECT_FALSE(square_to_string(E4, small, sizeof small));
  EXPECT_EQ(small[0], 'x');
}

TEST_F(MoveTest, SquareTablesCoverExactlyThePlayingArea) {
  int on_board = 0;
  // The walk covers all 256 cells, border included, and the tables must agree with the file and
  // rank limits on each one.
  for (int sq = 0; sq < 256; sq++) {
    const bool inside = square_file(sq) >= FileA && square_file(sq) <= FileH &&
                        square_rank(sq) >= Rank1 && square_rank(sq) <= Rank8;
    EXPECT_EQ(square_is_ok(sq), inside) << sq;
    EXPECT_EQ(SquareTo64[sq] >= 0, inside) << sq;
    EXPECT_EQ(SquareIsPromote[sq], inside && (square_rank(sq) == Rank1 || square_rank(sq) == Rank8))
        << sq;
    on_board += inside;
  }
  EXPECT_EQ(on_board, 64);
  for (int i = 0; i < 64; i++) EXPECT_EQ(SquareTo64[SquareFrom64[i]], i);
  EXPECT_FALSE(square_is_ok(-1));
  // The low byte of this value is a valid square, so the test fails if the index is cut to eight
  // bits.
  EXPECT_FALSE(square_is_ok(256 + A1));
}

TEST_F(MoveTest, PieceLettersAndTables) {
  const struct {
    int c;
    int piece;
  } cases[] = {{'Q', 97}, {'k', 130}, {'P', 5}, {'n', 18}, {'x', 0}, {'\0', 0}, {'K' + 256, 0}};
  // 'K' + 256 would match if the argument were narrowed to a char. '\0' must give 0 although
  // PieceString ends in one: the search stops after twelve letters.
  for (const auto &c : cases) EXPECT_EQ(piece_from_char(c.c), c.piece) << c.c;
  // In the twelve-index, i / 2 is the kind and i % 2 the colour: 9 is the black queen, kind 4,
  // colour 1.
  for (int i = 0; i < PieceNb; i++) {
    const int piece = piece_from_12(i);
    EXPECT_EQ(piece_to_char(piece), PieceString[i]);
    EXPECT_EQ(PieceTo12[piece], i);
    EXPECT_EQ(PieceOrder[piece], i / 2);
    EXPECT_EQ(piece_colour(piece), i % 2);
    EXPECT_TRUE(piece_is_ok(piece));
    EXPECT_EQ(PieceInc[piece] == nullptr, piece_is_pawn(piece));
  }
  EXPECT_FALSE(piece_is_ok(CellEmpty));
  EXPECT_FALSE(piece_is_ok(CellBorder));
  EXPECT_FALSE(piece_is_ok(256));
  EXPECT_FALSE(piece_is_colour(CellBorder, WhiteSide));
  EXPECT_FALSE(piece_is_colour(CellBorder, BlackSide));
  // These compare addresses, not contents: QueenInc and KingInc hold the same steps but are
  // separate arrays.
  EXPECT_EQ(PieceInc[WhiteQueen], QueenInc);
  EXPECT_EQ(PieceInc[BlackKing], KingInc);
}

TEST_F(MoveTest, MoveToTextForms) {
  EXPECT_EQ(move_text(NullMove), "null");
  // Code 0 has origin and destination index 0, hence a1a1; move_to_string gives only NullMove a
  // special text.
  EXPECT_EQ(move_text(NoMove), "a1a1");
  EXPECT_EQ(move_text(move_make(E2, E4)), "e2e4");
  EXPECT_EQ(move_text(move_make_flags(E7, E8, MovePromoteKnight)), "e7e8n");
  EXPECT_EQ(move_text(move_make_flags(B2, A1, MovePromoteQueen)), "b2a1q");
  EXPECT_EQ(move_text(move_make_flags(E1, G1, MoveKindCastle)), "e1g1");
  EXPECT_EQ(move_text(move_make_flags(E5, D6, MoveKindEnPassant)), "e5d6");
  char text[5] = "xxxx";
  // Five bytes would hold e2e4 and its terminator, but the size limit is the same for every move,
  // with or without a promotion letter.
  EXPECT_FALSE(move_to_string(move_make(E2, E4), text, sizeof text));
  EXPECT_STREQ(text, "xxxx");
}

TEST_F(MoveTest, MoveFromTextTakesKindFromBoard) {
  // The position offers a king with rooks at both corners, a pawn on e7 and an en-passant target
  // on d6, so one board yields every move kind.
  board_from_fen(&board, "r3k2r/4P3/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
  const struct {
    const char *text;
    int move;
  } cases[] = {
      {"e1g1", move_make_flags(E1, G1, MoveKindCastle)},
      {"e1c1", move_make_flags(E1, C1, MoveKindCastle)},
      {"e1f1", move_make(E1, F1)},
      {"a1d1", move_make(A1, D1)},
      {"e5d6", move_make_flags(E5, D6, MoveKindEnPassant)},
      {"e5e6", move_make(E5, E6)},
      {"e7e8q", move_make_flags(E7, E8, MovePromoteQueen)},
      {"e7e8n", move_make_flags(E7, E8, MovePromoteKnight)},
      {"e7e8qxyz", move_make_flags(E7, E8, MovePromoteQueen)},
      {"e7e8Q", move_make_flags(E7, E8, MovePromoteQueen)},
      {"e7e8R", move_make_flags(E7, E8, MovePromoteRook)},
      {"e7e8B", move_make_flags(E7, E8, MovePromoteBishop)},
      {"e7e8N", move_make_flags(E7, E8, MovePromoteKnight)},
      {"e7e8K", NoMove},
      {"e7e8k", NoMove},
      {"e2", NoMove},
      {"e2e", NoMove},
      {"", NoMove},
      {"e2 e4", NoMove},
      {"i2e4", NoMove},
  };
  // Only the fifth character is read as a promotion letter, so e7e8qxyz passes. In "e2 e4" the
  // third and fourth characters are a blank and an e, which name no square.
  for (const auto &c : cases) EXPECT_EQ(move_from_string(c.text, &board), c.move) << c.text;
  // A rook standing on e1 makes the same text a plain move.
  board_from_fen(&board, "4k3/4p3/8/8/8/8/8/K3R3 w - - 0 1");
  EXPECT_EQ(move_from_string("e1g1", &board), move_make(E1, G1));
}

TEST_F(MoveTest, CastlingTextInStandardAndChess960Form) {
  const int castle = MoveKindCastle;
  const struct {
    const char *fen;
    int move;
    const char *standard;  // move_to_uci without chess960, as move_to_string writes
    const char *chess960;  // with chess960: the king takes its own rook
  } cases[] = {
      {StartFen, move_make_flags(E1, G1, castle), "e1g1", "e1h1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", move_make_flags(E8, C8, castle), "e8c8", "e8a8"},
      // The king stays on g1; the rook comes from h1.
      {"qbbnrnkr/pppppppp/8/8/8/8/PPPPPPPP/QBBNR1KR w HEhe - 0 1", move_make_flags(G1, G1, castle),
       "g1g1", "g1h1"},
      // The rook stands on the king's destination, or beside the king.
      {"4k3/8/8/8/8/8/8/2RK4 w C - 0 1", move_make_flags(D1, C1, castle), "d1c1", "d1c1"},
      {"1r4kr/8/8/8/8/8/8/1RK3R1 b GBhb - 0 1", move_make_flags(G8, G8, castle), "g8g8", "g8h8"},
      {"1r5k/8/8/8/8/8/8/1RK3R1 w GB - 0 1", move_make_flags(C1, C1, castle), "c1c1", "c1b1"},
      {"r2rk2r/8/8/8/8/8/8/RR2K1RR w KBkd - 0 1", move_make_flags(E1, C1, castle), "e1c1", "e1b1"},
      {"r2rk2r/8/8/8/8/8/8/RR2K1RR b KBkd - 0 1", move_make_flags(E8, C8, castle), "e8c8", "e8d8"},
      // Other moves read and write alike in both forms.
      {StartFen, move_make(G1, F3), "g1f3", "g1f3"},
  };
  for (const auto &c : cases) {
    // Each case loads its own board, since move_to_uci finds the castling rook through the board's
    // castling paths.
    board_from_fen(&board, c.fen);
    char text[6];
    ASSERT_TRUE(move_to_uci(c.move, &board, false, text, sizeof text));
    EXPECT_STREQ(text, c.standard) << c.fen;
    ASSERT_TRUE(move_to_uci(c.move, &board, true, text, sizeof text));
    EXPECT_STREQ(text, c.chess960) << c.fen;
    // Castling where the king stays, such as g1g1, is recognised by its equal squares on the g or
    // c file, and d1c1 by the own rook on c1.
    EXPECT_EQ(move_from_uci(c.standard, &board, false), c.move) << c.fen << " " << c.standard;
    EXPECT_EQ(move_from_uci(c.chess960, &board, true), c.move) << c.fen << " " << c.chess960;
    // A two-file king's move reads as castling in Chess960 mode too.
    if (std::abs(square_file(move_to(c.move)) - square_file(move_from(c.move))) == 2) {
      EXPECT_EQ(move_from_uci(c.standard, &board, true), c.move) << c.fen;
    }
  }
  // The king taking a rook that is not its castling rook stays a plain (illegal) move, and so
  // does the king taking its rook in standard mode.
  board_from_fen(&board, "r2rk2r/8/8/8/8/8/8/RR2K1RR w KBkd - 0 1");
  // move_from_string first takes e1g1 for castling, as the king moves two files. The g1 cell holds
  // an own rook, though, and the K right belongs to the rook on h1, so castle_right_of returns -1
  // and the castling kind is dropped.
  EXPECT_EQ(move_from_uci("e1g1", &board, true), move_make(E1, G1));
  EXPECT_EQ(move_from_uci("e1a1", &board, true), move_make(E1, A1));
  EXPECT_EQ(move_from_uci("e1h1", &board, false), move_make(E1, H1));
  // The h1 rook matches the right, so the destination becomes the king's square g1, not the
  // rook's.
  EXPECT_EQ(move_from_uci("e1h1", &board, true), move_make_flags(E1, G1, castle));
  // Castling moves capture nothing, even onto their own rook.
  board_from_fen(&board, "4k3/8/8/8/8/8/8/5KR1 w G - 0 1");
  const int onto_rook = move_make_flags(F1, G1, castle);
  // The g1 cell holds the white rook, so a test of the destination cell alone would report a
  // capture.
  EXPECT_FALSE(move_is_capture(onto_rook, &board));
  EXPECT_FALSE(move_is_tactical(onto_rook, &board));
  EXPECT_EQ(move_capture(onto_rook, &board), CellEmpty);
}

TEST_F(MoveTest, MovePredicates) {
  board_from_fen(&board, "k7/4P3/8/3pP3/8/8/8/4K2n w - d6 0 1");
  const int ep = move_make_flags(E5, D6, MoveKindEnPassant);
  // The target d6 is empty, so the captured code comes from the mover: white pawn 5 XOR 15 is
  // black pawn 10.
  EXPECT_EQ(move_capture(ep, &board), BlackPawn);
  EXPECT_TRUE(move_is_capture(ep, &board));
  EXPECT_TRUE(move_is_tactical(ep, &board));
  EXPECT_TRUE(move_is_capture(move_make(E1, F1), &board) == false);
  EXPECT_EQ(move_capture(move_make(E1, F1), &board), CellEmpty);
  EXPECT_EQ(move_capture(move_make(E1, H1), &board), BlackKnight);
  // Bit 15 marks promotions and en passant as tactical without a look at the destination; e8 is
  // empty, so this promotion is no capture.
  EXPECT_TRUE(move_is_tactical(move_make_flags(E7, E8, MovePromoteRook), &board));
  EXPECT_FALSE(move_is_capture(move_make_flags(E7, E8, MovePromoteRook), &board));

  const int promotions[4] = {MovePromoteKnight, MovePromoteBishop, MovePromoteRook,
                             MovePromoteQueen};
  for (int i = 0; i < 4; i++) {
    // The code stores no colour: move_promote derives it from the destination, White on e8 and
    // Black on e1.
    const int white = move_make_flags(E7, E8, promotions[i]);
    const int black = move_make_flags(E2, E1, promotions[i]);
    EXPECT_EQ(move_promote(white), PromotePieceBits[i] | WhiteBit);
    EXPECT_EQ(move_promote(black), PromotePieceBits[i] | BlackBit);
    EXPECT_EQ(move_is_under_promote(white), i != 3);
  }
  EXPECT_FALSE(move_is_under_promote(move_make(E2, E4)));
  // En-passant codes have promotion index 0, the same as a knight, so the kind must be tested too.
  EXPECT_FALSE(move_is_under_promote(move_make_flags(E5, D6, MoveKindEnPassant)));
  EXPECT_FALSE(move_is_ok(NoMove));
  EXPECT_FALSE(move_is_ok(NullMove));
  EXPECT_FALSE(move_is_ok(0x10000));
  EXPECT_TRUE(move_is_ok(move_make(A1, A2)));
  // NullMove is 11: origin index 0 is a1, and destination index 11 = 8 + 3 is d2.
  EXPECT_EQ(move_from(NullMove), A1);
  EXPECT_EQ(move_to(NullMove), D2);
}

}  // namespace
