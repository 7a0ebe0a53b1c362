// FEN: reading a position from Forsyth-Edwards text (with the checks that make an impossible
// position fatal) and writing one.
#pragma once

#include "position/board.h"

extern const char *const StartFen;

// Sets the board from FEN text; a syntax error or an impossible position is fatal.
void board_from_fen(board_t *board, const char fen[]);
// False, writing nothing, when size < 92.
bool board_to_fen(const board_t *board, char fen[], int size);
