// The position record: a 16x16 mailbox plus derived views kept in step with it.
//
// Invariants of a built board (established by board_init_list, kept by move execution):
// - on-board cells hold CellEmpty or one of the twelve piece codes, off-board cells CellBorder;
// - each colour has exactly one king, at piece_list[colour][0]; the other pieces follow in
//   non-increasing kind order (queens, rooks, bishops, knights), by square within a kind when
//   freshly built; both lists end with NoSquare;
// - every man on square s sits at position list_index[s] of its colour's piece or pawn list;
//   list_index is -1 on every other square;
// - per colour at most 16 pieces, 8 pawns and 16 men in all; no pawn on rank 1 or 8;
// - the side not to move is not in check, and the side to move has at most two checkers (both
//   checked when a position is read from FEN);
// - counts, pawn file bits, material and piece-square sums and the three keys agree with the
//   cells and the state fields;
// - for each castling right held, the king stands on its castle_path king_from and the rook on
//   its rook_from, both on the colour's first rank, the rook on the right's side of the king.
#pragma once

#include <cstdint>

#include "position/piece.h"
#include "position/psq_table.h"
#include "position/square.h"

constexpr int KeyStackSize = 4096;

constexpr int CastleWhiteShort = 1;
constexpr int CastleWhiteLong = 2;
constexpr int CastleBlackShort = 4;
constexpr int CastleBlackLong = 8;
constexpr int CastleRightNb = 4;  // a right's bit number: 2 * colour, plus 1 for the long side

// Largest halfmove number read from FEN: every value above 100 already means "draw now", and
// the bound keeps the key history far from full.
constexpr int FenHalfmoveMax = 1000;
// Largest fullmove number read from FEN or reached by moves (a FEN keeps within 92 bytes).
constexpr int FenFullmoveMax = 9999;

// The squares of one castling move, fixed when the position is set up. In Chess960 the king
// and the rook start on any files of the first rank; they always end on g and f (short) or c
// and d (long), and either may already stand on its destination.
struct castle_path_t {
  uint8_t king_from, king_to, rook_from, rook_to;
  uint8_t empty[8];   // 0-terminated: the squares king and rook cross or reach, bar their own
  uint8_t passed[8];  // 0-terminated: the squares strictly between king_from and king_to
};

struct board_t {
  int material_sum[ColourNb];  // pawns and pieces, king excluded, by ValuePiece
  int cells[256];
  int list_index[256];
  int piece_list[ColourNb][17];  // king first
  int piece_count[ColourNb];     // king included
  int pawn_list[ColourNb][9];
  int pawn_count[ColourNb];
  int total_pieces;  // all men, both colours
  int piece12_count[PieceNb];
  int pawn_file_bits[ColourNb][16];  // by file index: ranks seen from the colour's own side
  uint8_t side_to_move;
  int castle_flags;
  int ep_target;  // kept only when a capture en passant is possible
  int reversible_plies;
  int fullmove;  // the FEN's move number, 1 at the start, advanced by Black's moves; shown only
  int key_stack_top;
  int last_capture_square;  // destination of the last move if it captured or promoted
  const psq_table_t *pst;   // the table of the two sums below; PsqNone after board_clear
  int pst_opening;          // White minus Black, over *pst
  int pst_endgame;
  uint64_t position_key;
  uint64_t pawn_structure_key;
  uint64_t material_mix_key;
  int castle_rook[CastleRightNb];  // rook square of each right, by bit number (set-up state)
  // Derived from the rights, castle_rook and the kings when the board is built
  // (position/castle.h); the moves never change them.
  castle_path_t castle_path[CastleRightNb];  // zero for a right not held at set-up
  uint8_t castle_keep[256];                  // rights surviving a move from or to each square
  uint64_t key_stack[KeyStackSize];          // earlier position keys, oldest first
};

inline int board_king(const board_t *board, int colour) { return board->piece_list[colour][0]; }

// An empty board with White's and Black's usual castling rooks, carrying PsqNone.
void board_clear(board_t *board);
void board_copy(board_t *dst, const board_t *src);
// Rebuilds every derived field from the cells and state fields. A position whose men break the
// invariants above (kings, counts, pawns on the last ranks) is fatal; a castling right whose
// king or rook is not in place is dropped; the checks that need attack queries are the FEN
// reader's (position/fen.h).
void board_init_list(board_t *board);

// The board's piece-square sums over its own table, counted afresh.
int board_opening(const board_t *board);
int board_endgame(const board_t *board);
// Gives the board the table pst and counts its sums afresh over it.
void board_set_pst(board_t *board, const psq_table_t *pst);
