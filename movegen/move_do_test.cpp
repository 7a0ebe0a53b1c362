/*
 * Tests that playing a move leaves the board in the state that setting up the resulting position
 * would give, and that taking it back restores the old one. Cases build a board from FEN, read the
 * move text against it and call move_do, then compare the running fields with literal values, a
 * full hash_key, a second board or a copy made before. Squares written as sums are row * 16 plus
 * column, with a1 at 64 + 4.
 */
#include "movegen/move_do.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "movegen/repetition.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/hash.h"
#include "position/move.h"
#include "tests/support/move_text.h"

namespace {

// A move and the castling rights it leaves.
struct RightsCase {
  const char *fen;
  const char *move;
  int rights;
};

// Each case's move leaves its rights, and the key follows them.
template <size_t N>
void expect_rights_after(const RightsCase (&cases)[N]) {
  for (const RightsCase &c : cases) {
    board_t board = board_of(c.fen);
    undo_t undo;
    move_do(&board, move_of(c.move, board), &undo);
    EXPECT_EQ(board.castle_flags, c.rights) << c.fen << " " << c.move;
    // hash_key works from the board's fields, so a right dropped without the matching key change
    // shows up here.
    EXPECT_EQ(board.position_key, hash_key(&board)) << c.fen << " " << c.move;
  }
}

// Plays the UCI moves in order, as the position command does.
void play(board_t *board, std::vector<const char *> moves) {
  // Each undo record is dropped at once, so these moves cannot be taken back; the board's key
  // stack still grows by one per move.
  for (const char *text : moves) {
    undo_t undo;
    move_do(board, move_of(text, *board), &undo);
  }
}

std::vector<int> piece_codes(const board_t &board, int colour) {
  std::vector<int> codes;
  // The walk ends at NoSquare, so the terminator is tested along with the order.
  for (const int *p = board.piece_list[colour]; *p != NoSquare; p++)
    codes.push_back(board.cells[*p]);
  return codes;
}

TEST(MoveDo, KeysMatchTheSamePositionsSetUpByFen) {
  // The first two FENs name a target, e3 and d6, with no opposing pawn beside the pushed one, so
  // the boards agree only if the set-up drops it too. In the third, White's e5 pawn stands beside
  // f5 and f6 is kept. In the last, the king moves have cleared the target and all rights.
  const struct {
    std::vector<const char *> moves;
    uint64_t key;
    const char *fen;
  } cases[] = {
      {{"e2e4"},
       0x823C9B50FD114196ULL,
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
      {{"e2e4", "d7d5"},
       0x0756B94461C50FB0ULL,
       "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2"},
      {{"e2e4", "d7d5", "e4e5", "f7f5"},
       0x22A48B5A8E47FF78ULL,
       "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"},
      {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2", "e8f7"},
       0x00FDD303C946BDD9ULL,
       "rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 2 4"},
  };
  for (const auto &c : cases) {
    board_t board = board_of(StartFen);
    play(&board, c.moves);
    const board_t expected = board_of(c.fen);
    EXPECT_EQ(board.position_key, c.key);
    EXPECT_EQ(expected.position_key, c.key);
    EXPECT_EQ(board.pawn_structure_key, expected.pawn_structure_key);
    EXPECT_EQ(board.material_mix_key, expected.material_mix_key);
    EXPECT_EQ(board.ep_target, expected.ep_target);
    // One key is pushed per move, onto a stack that is empty after set-up.
    EXPECT_EQ(board.key_stack_top, static_cast<int>(c.moves.size()));
  }
}

TEST(MoveDo, DoublePushKeepsTheTargetOnlyBesideAnOpposingPawn) {
  // Row 6 is rank 3 and column 8 the e-file, so 96 + 8 is e3. In the last case the black pawn is
  // on h2, not beside e4, and no target is set.
  const struct {
    const char *fen;
    const char *move;
    int target;
  } cases[] = {
      {StartFen, "e2e4", NoSquare},
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", 96 + 8},  // e3
      // The capturer is pinned to its king; the target is kept all the same.
      {"3k4/8/8/8/3p4/8/4P3/K2R4 w - - 0 1", "e2e4", 96 + 8},
      {"4k3/8/8/8/8/8/4P2p/4K3 w - - 0 1", "e2e4", NoSquare},
  };
  for (const auto &c : cases) {
    board_t board = board_of(c.fen);
    undo_t undo;
    move_do(&board, move_of(c.move, board), &undo);
    EXPECT_EQ(board.ep_target, c.target) << c.fen;
    EXPECT_EQ(board.position_key, hash_key(&board)) << c.fen;
    if (c.target != NoSquare) {  // the key carries the en-passant file
      board_t without = board;
      without.ep_target = NoSquare;
      EXPECT_EQ(hash_key(&without), board.position_key ^ hash_ep_key(c.target));
    }
  }
}

TEST(MoveDo, EnPassantRemovesThePawnBehindTheTarget) {
  board_t board = board_of("4k3/8/8/3pP3/8/8/8/4K3 w - d6 5 1");
  undo_t undo;
  const int move = move_of("e5d6", board);
  ASSERT_EQ(move & MoveKindMask, MoveKindEnPassant);
  move_do(&board, move, &undo);
  // The pawn lands on d6 (151) and the one taken stood on 151 ^ 16 = 135, which is d5. The last
  // capture square is still the landing square, and the count of 5 from the FEN drops to 0.
  EXPECT_EQ(board.cells[128 + 7], CellEmpty);  // d5
  EXPECT_EQ(board.cells[144 + 7], WhitePawn);  // d6
  EXPECT_EQ(board.last_capture_square, 144 + 7);
  EXPECT_EQ(board.reversible_plies, 0);
  EXPECT_EQ(board.pawn_count[BlackSide], 0);
}

TEST(MoveDo, CastlingRightsFollowKingsAndRooks) {
  // h1h8 costs two rights at once: White's short one by leaving h1 and Black's by landing on h8. A
  // king move, castling included, costs both rights of its side, while the pawn move keeps all
  // four, 15.
  const RightsCase cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a2",
       CastleWhiteShort | CastleBlackShort | CastleBlackLong},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1e2", CastleBlackShort | CastleBlackLong},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", CastleWhiteLong | CastleBlackLong},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", CastleBlackShort | CastleBlackLong},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", CastleWhiteShort | CastleWhiteLong},
      {"r3k2r/8/8/8/8/8/P7/R3K2R w KQkq - 0 1", "a2a3", 15},
  };
  expect_rights_after(cases);
  // Castling moves the rook too and counts as a reversible ply.
  board_t board = board_of("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1");
  // The FEN starts the count at 3, so castling treated as irreversible would show as 0 instead of
  // 4.
  undo_t undo;
  move_do(&board, move_of("e1c1", board), &undo);
  EXPECT_EQ(board.cells[68 + 3], WhiteRook);  // d1
  EXPECT_EQ(board.cells[68], CellEmpty);      // a1
  EXPECT_EQ(board.reversible_plies, 4);
}

TEST(MoveDo, Chess960CastlingPutsKingAndRookOnTheirFilesAndTakesBack) {
  // The cases cover the ways the squares overlap: king and rook trade places (d1c1, f1g1), the
  // king stays on g1 (g1h1), the king lands on the rook's square while the rook goes elsewhere
  // (b1g1), and the rook stays on d8 (e8d8).
  const struct {
    const char *fen;
    const char *move;  // the king takes its own rook
    int king, rook;    // their squares afterwards
    const char *after;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/2RK4 w C - 0 1", "d1c1", C1, D1, "4k3/8/8/8/8/8/8/2KR4 b - - 1 1"},
      {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", G1, F1, "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"},
      {"4k3/8/8/8/8/8/8/6KR w H - 0 1", "g1h1", G1, F1, "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"},
      {"4k3/8/8/8/8/8/8/1K4R1 w G - 0 1", "b1g1", G1, F1, "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"},
      {"r2rk2r/8/8/8/8/8/8/RR2K1RR b KBkd - 0 1", "e8d8", C8, D8,
       "r1kr3r/8/8/8/8/8/8/RR2K1RR w KB - 1 2"},
  };
  for (const auto &c : cases) {
    board_t board = board_of(c.fen);
    const board_t before = board;
    const int move = move_from_uci(c.move, &board, true);
    ASSERT_TRUE(move_is_castle(move)) << c.fen;
    undo_t undo;
    move_do(&board, move, &undo);
    // The turn has passed, so the side that castled is now the other one.
    const int colour = board.side_to_move ^ 1;
    EXPECT_EQ(board_king(&board, colour), c.king) << c.fen;
    EXPECT_EQ(board.cells[c.rook], RookBit | colour_bit(colour)) << c.fen;
    char fen[92];
    ASSERT_TRUE(board_to_fen(&board, fen, sizeof fen));
    EXPECT_STREQ(fen, c.after);
    const board_t expected = board_of(c.after);
    EXPECT_EQ(board.position_key, expected.position_key) << c.fen;
    EXPECT_EQ(board.pst_opening, expected.pst_opening) << c.fen;
    move_undo(&board, move, &undo);
    // Stops short of key_stack: taking back only lowers the top and leaves the pushed key in its
    // slot.
    EXPECT_EQ(std::memcmp(&board, &before, offsetof(board_t, key_stack)), 0) << c.fen;
  }
}

TEST(MoveDo, Chess960RightsFollowTheirOwnRooks) {
  // White's short right counts 1 and its long right 2, so 13 lacks the long one and 14 the short
  // one. The king move in the last case leaves only Black's two, 12.
  const RightsCase cases[] = {
      // Only the rooks the rights name matter (b1 for the long side, h1 for the short).
      {"r2rk2r/8/8/8/8/8/8/RR2K1RR w KBkd - 0 1", "a1a2", 15},
      {"r2rk2r/8/8/8/8/8/8/RR2K1RR w KBkd - 0 1", "b1b2", 13},
      {"r2rk2r/8/8/8/8/8/8/RR2K1RR w KBkd - 0 1", "g1g2", 15},
      {"r2rk2r/8/8/8/8/8/8/RR2K1RR w KBkd - 0 1", "h1h2", 14},
      {"r2rk2r/8/8/8/8/8/8/RR2K1RR b KBkd - 0 1", "d8d1", 3 | CastleBlackShort},
      // Capturing the castling rook takes its right away.
      {"1r5k/8/8/8/8/8/8/1RK3R1 b GB - 0 1", "b8b1", CastleWhiteShort},
      {"qbbnrnkr/pppppppp/8/8/8/8/PPPPP1PP/QBBNRNKR w HEhe - 0 1", "g1f2", 12},
  };
  expect_rights_after(cases);
}

TEST(MoveDo, PromotedPieceJoinsItsListAfterEqualOrBetterPieces) {
  // White starts with king, rook and knight. The queen goes in at index 1, the bishop between rook
  // and knight, and the second knight behind the first.
  const struct {
    const char *move;
    std::vector<int> codes;
  } cases[] = {
      {"b7b8q", {WhiteKing, WhiteQueen, WhiteRook, WhiteKnight}},
      {"b7b8n", {WhiteKing, WhiteRook, WhiteKnight, WhiteKnight}},
      {"b7b8b", {WhiteKing, WhiteRook, WhiteBishop, WhiteKnight}},
  };
  for (const auto &c : cases) {
    board_t board = board_of("4k3/1P6/8/8/8/8/8/R3K1N1 w - - 0 1");
    const board_t before = board;
    undo_t undo;
    const int move = move_of(c.move, board);
    move_do(&board, move, &undo);
    EXPECT_EQ(piece_codes(board, WhiteSide), c.codes) << c.move;
    // Nothing is captured here, yet a promotion sets this square as well.
    EXPECT_EQ(board.last_capture_square, 176 + 5);  // b8
    move_undo(&board, move, &undo);
    EXPECT_EQ(piece_codes(board, WhiteSide), piece_codes(before, WhiteSide));
    // The promotion emptied the pawn list, so this checks that the pawn is back in its first slot.
    EXPECT_EQ(board.pawn_list[WhiteSide][0], before.pawn_list[WhiteSide][0]);
  }
}

TEST(MoveDo, NullMovePassesTheTurnOnly) {
  // The set-up has all four rights, an en-passant target and a count of 7, so what the pass clears
  // can be told from what it keeps.
  board_t board = board_of("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 7 1");
  const board_t before = board;
  undo_t undo;
  move_do_null(&board, &undo);
  EXPECT_EQ(board.side_to_move, BlackSide);
  EXPECT_EQ(board.castle_flags, 15);
  EXPECT_EQ(board.ep_target, NoSquare);
  EXPECT_EQ(board.reversible_plies, 0);
  EXPECT_EQ(board.last_capture_square, NoSquare);
  EXPECT_EQ(board.key_stack_top, before.key_stack_top + 1);
  EXPECT_EQ(board.position_key, hash_key(&board));
  EXPECT_EQ(board.pawn_structure_key, before.pawn_structure_key);
  move_undo_null(&board, &undo);
  EXPECT_EQ(board.side_to_move, WhiteSide);
  EXPECT_EQ(board.ep_target, before.ep_target);
  EXPECT_EQ(board.reversible_plies, 7);
  EXPECT_EQ(board.position_key, before.position_key);
  EXPECT_EQ(board.key_stack_top, before.key_stack_top);
}

TEST(MoveDo, RepetitionIsSeenThroughTheKeyHistory) {
  board_t board = board_of(StartFen);
  // After three plies Black's knight is still on f6. Its return brings back the starting position
  // with White to move, whose key the first move pushed, and one earlier occurrence is enough.
  play(&board, {"g1f3", "g8f6", "f3g1"});
  EXPECT_FALSE(board_is_repetition(&board));
  play(&board, {"f6g8"});
  EXPECT_TRUE(board_is_repetition(&board));
  // A pawn move starts a new reversible window.
  play(&board, {"e2e4", "e7e5", "g1f3"});
  EXPECT_FALSE(board_is_repetition(&board));
}

}  // namespace
