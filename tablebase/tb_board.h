// A board in the probing library's terms: one bitboard per colour and per kind with a1 as bit 0
// and h8 as bit 63, the en-passant target as a 0..63 index (0 for none), the halfmove count,
// the castling rights (probes are refused while any remain) and the side to move.
#pragma once

#include <cstdint>

#include "position/board.h"
#include "position/list.h"

struct tb_board_t {
  uint64_t white, black;
  uint64_t kings, queens, rooks, bishops, knights, pawns;
  unsigned rule50;
  unsigned castling;  // the board's castle flags: White short 1, long 2, Black short 4, long 8
  unsigned ep;        // target square index, 0 when no capture en passant is possible
  bool white_to_move;
};

void tb_board_from_board(const board_t *board, tb_board_t *tb);

// Promotion codes of the library: none 0, queen 1, rook 2, bishop 3, knight 4.
// The move of list going from `from` to `to` (0..63 indexes) with that promotion, or NoMove.
int tb_board_find_move(const list_t *list, int from, int to, int promotes);
