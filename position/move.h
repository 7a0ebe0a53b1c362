// The 16-bit move code: destination 64-index in bits 0-5, origin in bits 6-11, promotion index
// (knight, bishop, rook, queen) in bits 12-13, kind in bits 14-15. Castling is the king's move
// to its destination on the g or c file (origin and destination coincide when the king stays;
// in Chess960 its own rook may stand on the destination); an en-passant capture goes to the
// empty target square, the captured pawn stands on destination XOR 16.
#pragma once

#include "position/board.h"
#include "position/piece.h"
#include "position/square.h"

constexpr int NoMove = 0;
constexpr int NullMove = 11;  // a1d2, which no legal move has

constexpr int MoveKindMask = 0xC000;
constexpr int MoveKindNormal = 0x0000;
constexpr int MoveKindCastle = 0x4000;
constexpr int MoveKindPromote = 0x8000;
constexpr int MoveKindEnPassant = 0xC000;

constexpr int MovePromoteKnight = 0x8000;
constexpr int MovePromoteBishop = 0x9000;
constexpr int MovePromoteRook = 0xA000;
constexpr int MovePromoteQueen = 0xB000;

// Kind bits of the promoted piece by promotion index.
inline constexpr int PromotePieceBits[4] = {KnightBit, BishopBit, RookBit, QueenBits};

inline int move_make(int from, int to) { return (SquareTo64[from] << 6) | SquareTo64[to]; }
inline int move_make_flags(int from, int to, int flags) { return move_make(from, to) | flags; }

constexpr int move_from(int move) { return SquareFrom64[(move >> 6) & 63]; }
constexpr int move_to(int move) { return SquareFrom64[move & 63]; }
constexpr int move_kind(int move) { return move & MoveKindMask; }
constexpr int move_promote_index(int move) { return (move >> 12) & 3; }
constexpr bool move_is_promote(int move) { return move_kind(move) == MoveKindPromote; }
constexpr bool move_is_en_passant(int move) { return move_kind(move) == MoveKindEnPassant; }
constexpr bool move_is_castle(int move) { return move_kind(move) == MoveKindCastle; }

constexpr bool move_is_ok(int move) { return move > 0 && move <= 0xFFFF && move != NullMove; }

// Promoted piece code; White when the destination lies on rank 8.
constexpr int move_promote(int move) {
  const int colour_bit = square_rank(move_to(move)) == Rank8 ? WhiteBit : BlackBit;
  return PromotePieceBits[move_promote_index(move)] | colour_bit;
}

// Canonical order key: origin, then destination, then promotion index.
constexpr int move_order(int move) {
  return ((move & 0xFC0) << 2) | ((move & 63) << 2) | move_promote_index(move);
}

constexpr bool move_is_under_promote(int move) {
  return (move & 0xF000) != MovePromoteQueen && move_is_promote(move);
}

// A castling move never captures, even onto its own rook's square.
inline bool move_is_capture(int move, const board_t *board) {
  return move_is_en_passant(move) ||
         (board->cells[move_to(move)] != CellEmpty && !move_is_castle(move));
}

inline bool move_is_tactical(int move, const board_t *board) {
  return (move & 0x8000) != 0 ||
         (board->cells[move_to(move)] != CellEmpty && !move_is_castle(move));
}

// The captured code: for en passant the opponent's pawn, for castling CellEmpty, otherwise the
// destination cell.
inline int move_capture(int move, const board_t *board) {
  if (move_is_en_passant(move)) return board->cells[move_from(move)] ^ 15;
  if (move_is_castle(move)) return CellEmpty;
  return board->cells[move_to(move)];
}

// UCI long algebraic form ("e2e4", "e7e8q", "null"), castling as the king's move ("e1g1");
// false, writing nothing, when size <= 5.
bool move_to_string(int move, char text[], int size);
// Move code of a UCI text on this board (kind from the men on it), NoMove when malformed. A
// king's move of two files is castling, and so is (Chess960) a king's move to the g or c file
// that ends on its own square or on its own rook. The promotion letter may be a capital
// ("e7e8Q"). No legality check is made.
int move_from_string(const char text[], const board_t *board);

// The UCI text of a move. With chess960 castling is written as the king taking its own rook
// ("e1h1", "b1a1"), the form of GUIs in Chess960 mode; without it, as move_to_string does
// (board may then be null). Only the board's castling set-up is read, so any board of the same
// game will do, the root's for the moves of a principal variation.
bool move_to_uci(int move, const board_t *board, bool chess960, char text[], int size);
// Reads a UCI text as move_from_string does; with chess960 the king taking its own castling
// rook is that castling, and the king taking another rook of its own a plain move. No legality
// check is made.
int move_from_uci(const char text[], const board_t *board, bool chess960);
