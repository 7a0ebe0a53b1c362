#pragma once

#include <cstdint>

#include "position/board.h"

// What move_do saves so that move_undo can restore the board exactly. One per
// ply on the caller's stack; it must stay untouched between make and take-back.
struct undo_t {
  bool had_capture;
  int taken_square;  // destination, or destination ^ 16 for en passant
  int taken_piece;
  int taken_list_index;     // position of the captured man in its list
  int promoted_pawn_index;  // position of the promoting pawn in its pawn list
  int saved_side_to_move;
  int saved_castle_flags;
  int saved_ep_target;
  int saved_reversible_plies;
  int saved_fullmove;
  int saved_last_capture_square;
  int saved_pst_opening;
  int saved_pst_endgame;
  uint64_t saved_position_key;
  uint64_t saved_pawn_structure_key;
  uint64_t saved_material_mix_key;
};

// Plays a pseudo-legal move of the side to move, keeping every board field,
// sum and key in step and pushing the old key on the key stack.
void move_do(board_t *board, int move, undo_t *undo);

// Takes back the move that move_do played with this undo record.
void move_undo(board_t *board, int move, const undo_t *undo);

// Passes the turn (the search's null move) and takes the pass back.
void move_do_null(board_t *board, undo_t *undo);
void move_undo_null(board_t *board, const undo_t *undo);
