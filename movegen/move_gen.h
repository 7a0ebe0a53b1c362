#pragma once

#include "position/board.h"
#include "position/list.h"

// Pseudo-legal generators for a side not in check. Each sets count to 0 and
// appends in a fixed order that move ordering relies on (its sort is stable):
// pieces in piece-list order, each in step-table order; then pawns in
// pawn-list order (capture toward the a-file, toward the h-file, push, double
// push; promotions as queen, knight, rook, bishop); then en passant from the
// capturer on the h-file side first; then castling. Scores are not written.

// Every pseudo-legal move.
void gen_moves(list_t *list, const board_t *board);

// Captures, every promotion (capturing or not) and en-passant captures.
void gen_captures(list_t *list, const board_t *board);

// Non-capturing, non-promoting moves and castling.
void gen_quiet_moves(list_t *list, const board_t *board);

// Appends the pawn move, as its four promotions when it reaches the last rank.
void add_pawn_move(list_t *list, int from, int to);

// Appends the four promotions of move: queen, knight, rook, bishop.
void add_promote(list_t *list, int move);

// Appends (without clearing the list) the castling moves of the side to move,
// short before long: right held, every square king or rook crosses or reaches
// empty but their own, the squares the king passes not attacked. The king's
// destination and a rook shielding the king are left to the legality test.
void gen_castlings(list_t *list, const board_t *board);
