// Standard algebraic notation (SAN) as written in PGN files: "e4", "Nbd7", "exd5",
// "R1e2", "e8=Q", "O-O-O", with optional check, mate and annotation suffixes.
#pragma once

#include "position/board.h"

// The legal move of the board that the SAN text names, or NoMove when the text is
// unreadable, names no legal move or fits more than one.
int san_to_move(const char text[], board_t *board);
