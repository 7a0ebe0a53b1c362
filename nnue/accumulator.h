// The accumulators of the learned evaluation: per perspective, the feature biases plus the
// weight rows of every man on the board. A full refresh builds them from a board; a move's
// changes (the men it removes and adds) update a copy from its parent.
#pragma once

#include <cstdint>

#include "nnue/arch.h"
#include "nnue/network.h"
#include "position/board.h"

// One man: a piece code (position/piece.h) on a mailbox square.
struct nnue_feature_t {
  int piece;
  int square;
};

// The features a move removes and adds (as seen before the move).
struct nnue_changes_t {
  int removed_count;
  int added_count;
  nnue_feature_t removed[NnueChangeMax];
  nnue_feature_t added[NnueChangeMax];
};

// Indexed by perspective (White, Black), not by side to move; the first hidden entries of
// each row are used.
struct nnue_accumulator_t {
  alignas(32) int16_t values[NnuePerspectiveNb][NnueHiddenMax];
};

// Feature number (network.h) of a man seen from perspective (WhiteSide or BlackSide).
inline int nnue_feature_index(int perspective, int piece, int square) {
  const int colour = piece_colour(piece);
  const int square64 = (square_rank(square) - Rank1) * 8 + (square_file(square) - FileA);
  return (colour == perspective ? 0 : NnueColourInputs) + PieceOrder[piece] * NnueKindInputs +
         (perspective == WhiteSide ? square64 : square64 ^ 56);
}

// Both accumulators from scratch: biases plus one row per man.
void nnue_refresh(const nnue_network_t &network, const board_t *board,
                  nnue_accumulator_t *accumulator);

// The men a pseudo-legal move of the side to move takes away and puts down, read from the
// board before the move: the mover, a captured man (beside the mover for en passant), the
// promoted piece; for castling king and rook, leaving out one that does not move (in Chess960
// either may also land on the square the other leaves).
void nnue_move_changes(const board_t *board, int move, nnue_changes_t *changes);

// child = parent with the changes applied (child may be parent).
void nnue_update(const nnue_network_t &network, const nnue_accumulator_t &parent,
                 const nnue_changes_t &changes, nnue_accumulator_t *child);
