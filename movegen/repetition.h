// The draw rules a search applies at every node: the fifty-move rule and repetition.
#pragma once

#include "position/board.h"

// Draw by the fifty-move rule (unless the hundredth reversible ply gives mate) or by a
// repetition within the reversible plies. The mate test makes and takes back moves.
bool board_is_repetition(board_t *board);
