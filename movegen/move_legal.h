#pragma once

#include "position/attack.h"
#include "position/board.h"
#include "position/list.h"

// Evasions for a side in check; attack holds the checkers of this very board
// (checker_count >= 1). Order: king steps, then against a single checker the
// pawn captures, the en-passant capture and the piece captures of it, then the
// blocking squares from the king outward, pawn block, then an en-passant capture
// landing there, then piece blocks.
// The board is changed only while an en-passant capture is tried, and restored.
void gen_legal_evasions(list_t *list, board_t *board, const attack_t *attack);

// The same generation without pin tests or king-destination tests: every
// legal evasion is among these moves.
void gen_pseudo_evasions(list_t *list, board_t *board, const attack_t *attack);

// True as soon as one legal evasion is found.
bool legal_evasion_exist(board_t *board, const attack_t *attack);

// All legal moves of the position; when not in check, in gen_moves order.
void gen_legal_moves(list_t *list, board_t *board);

// A pseudo-legal move (or one from gen_pseudo_evasions) does not leave the
// mover's king attacked. En passant is tried on the board and taken back.
bool pseudo_is_legal(int move, board_t *board);

// The move could have been produced by gen_moves in this position.
bool move_is_pseudo(int move, const board_t *board);

// The move is a pseudo-legal quiet move (no capture, promotion or en passant)
// or a castling move.
bool quiet_is_pseudo(int move, const board_t *board);

// The side to move has no legal move and is (mate) or is not (stalemate) in check. An
// en-passant answer is tried on the board and taken back, hence the mutable board.
bool board_is_stalemate(board_t *board);
bool board_is_mate(board_t *board);
