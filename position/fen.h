// FEN: reading a position from Forsyth-Edwards text (with the checks that make an impossible
// position fatal) and writing one.
#pragma once

#include "position/board.h"

extern const char *const StartFen;

// Sets the board from FEN text; a syntax error or an impossible position is fatal. The castling
// field may name each right's rook by its file (Shredder-FEN "HAha", X-FEN "Kb") in either
// mode. K, Q, k and q name the corner rook beside a king on the e-file, or with chess960 the
// outermost rook on that side of the king wherever it stands; a right whose king is off its
// first rank or whose rook is missing is dropped.
void board_from_fen(board_t *board, const char fen[], bool chess960 = false);
// False, writing nothing, when size < 92. Rights of standard chess are written KQkq and the
// others as the rook's file; shredder writes every right as its rook's file ("HAha").
bool board_to_fen(const board_t *board, char fen[], int size, bool shredder = false);
