#include "tools/san.h"

#include <gtest/gtest.h>

#include "position/board.h"
#include "position/fen.h"
#include "position/move.h"
#include "tests/support/tables.h"

namespace {

struct SanCase {
  const char *fen;
  const char *san;
  const char *expected;  // UCI text, or "none" for NoMove
};

const char *const Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char *const Castles = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
const char *const Knights = "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1";   // Nb1 and Nf1 both reach d2
const char *const TwoRooks = "4k3/8/8/8/R7/8/8/R3K3 w - - 0 1";   // Ra1 and Ra4 both reach a2, a3
const char *const Promote = "3r2k1/4P3/8/8/8/8/8/4K3 w - - 0 1";  // e7e8 or e7xd8
const char *const EnPassant = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
const char *const Pinned = "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1";   // the knight on e2 is pinned
const char *const OnePawn = "4k3/8/8/3p4/2P5/8/8/4K3 w - - 0 1";  // c4 can take on d5
const char *const PawnsBothTarget = "4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1";

const SanCase SanCases[] = {
    {Start, "e4", "e2e4"},
    {Start, "Nf3", "g1f3"},
    {Start, "Nf3+", "g1f3"},
    {Start, "Nf3!?", "g1f3"},
    {Start, "e5", "none"},   // not legal
    {Start, "Ke2", "none"},  // not legal
    {Start, "Zz9", "none"},  // unreadable
    {Start, "", "none"},
    {Start, "--", "none"},
    {Start, "e2e4", "e2e4"},  // origin written out in full
    {Castles, "O-O", "e1g1"},
    {Castles, "0-0", "e1g1"},
    {Castles, "O-O-O", "e1c1"},
    {Castles, "Kg1", "none"},   // castling is only written as castling
    {TwoRooks, "Ra3", "none"},  // ambiguous
    {TwoRooks, "R1a3", "a1a3"},
    {TwoRooks, "R4a3", "a4a3"},
    {TwoRooks, "Ra1a2", "a1a2"},
    {TwoRooks, "Rb4", "a4b4"},
    {Knights, "Nd2", "none"},  // ambiguous
    {Knights, "Nbd2", "b1d2"},
    {Knights, "Nfd2", "f1d2"},
    {Knights, "Nfxd2", "f1d2"},  // a capture mark is not checked
    {Knights, "Ng3", "f1g3"},
    {Promote, "e8=Q", "e7e8q"},
    {Promote, "e8=N+", "e7e8n"},
    {Promote, "e8R", "e7e8r"},
    {Promote, "exd8=Q#", "e7d8q"},
    {Promote, "e8", "none"},  // promotion piece missing
    {Promote, "e8=K", "none"},
    {EnPassant, "exd6", "e5d6"},
    {EnPassant, "exd6e.p.", "e5d6"},
    {EnPassant, "d6", "none"},
    {Pinned, "Nc3", "none"},
    {PawnsBothTarget, "cxd5", "c4d5"},
    {PawnsBothTarget, "exd5", "e4d5"},
    {PawnsBothTarget, "xd5", "none"},
    {OnePawn, "d5", "none"},  // a pawn named without its file only moves straight
    {OnePawn, "c5", "c4c5"},
};

}  // namespace

TEST(SanReader, NamesExactlyOneLegalMove) {
  tables_init();
  for (const SanCase &c : SanCases) {
    board_t board;
    board_from_fen(&board, c.fen);
    const int move = san_to_move(c.san, &board);
    char text[8] = "none";
    if (move != NoMove) move_to_string(move, text, sizeof text);
    EXPECT_STREQ(text, c.expected) << c.fen << " : " << c.san;
  }
}
