// A cross-check for boards that the engine built from outside input.
#pragma once

#include "position/board.h"

// Every derived field (counts, pawn file sets, material and piece-square sums, the three keys,
// the castling rights and their squares) agrees with a rebuild from the cells and state fields.
bool fuzz_board_matches_rebuild(const board_t &board);
