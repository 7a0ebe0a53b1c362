#pragma once

#include "position/board.h"

// Static exchange evaluation: the material result, for the side making the
// move, of the move followed by the best sequence of recaptures on its
// destination, each side using its least valuable attacker and free to stop.
// Works for captures, en passant, promotions and quiet moves; reads the board
// only.
int see_move(int move, const board_t *board);
