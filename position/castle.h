// Castling geometry for standard chess and Chess960: the rook of each right, the squares a
// castling move needs empty and unattacked, and the rights a move from or to a square takes
// away. A castling move is coded as the king's move to its destination (g or c file) with
// MoveKindCastle, also when the king does not move; its rook follows from the destination.
#pragma once

#include "position/board.h"
#include "position/square.h"

// Bit number of a right.
constexpr int castle_index(int colour, bool long_side) { return 2 * colour + (long_side ? 1 : 0); }
// Bit number of the right a castling move of colour to king_to uses.
constexpr int castle_index_of(int colour, int king_to) {
  return castle_index(colour, square_file(king_to) == FileC);
}
// The colour's first rank, as a rank index.
constexpr int castle_rank(int colour) { return colour == WhiteSide ? Rank1 : Rank8; }

// Fills castle_path and castle_keep from castle_flags, castle_rook and the kings, first
// dropping every right whose king or rook is not in place. Part of board_init_list.
void castle_init(board_t *board);

// Some right held castles a king from off the e-file or a rook from off the corners: a
// position that only Chess960 rules can reach (the opening book does not know it).
bool board_is_chess960(const board_t *board);
