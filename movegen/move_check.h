#pragma once

#include "position/board.h"
#include "position/list.h"

// The quiet pseudo-legal moves that give check: discovered checks first, then
// direct checks by pieces, by pawns, and castling checks. The side to move
// must not be in check. The board is changed only while castling is tried.
void gen_quiet_checks(list_t *list, board_t *board);

// Whether the pseudo-legal move gives check. Special kinds are tried on the
// board and taken back; all others are decided by geometry.
bool move_is_check(int move, board_t *board);
