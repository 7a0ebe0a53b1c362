/*
 * Maintains, for each perspective, the sum of the network's feature biases and one weight row per
 * man on the board. nnue_refresh builds the sums from the piece and pawn lists, while nnue_update
 * derives a child's sums from its parent's using only the rows that a move changes.
 * nnue_move_changes lists those changes and must run before the move is made, since it reads the
 * moving and captured men from the board. The list names pieces and squares, not rows, so one list
 * serves each perspective.
 */
#include "nnue/accumulator.h"

#include "nnue/simd.h"
#include "position/castle.h"
#include "position/move.h"

// Most men on a board: 16 of each colour.
constexpr int MenMax = 32;

// Rows lie end to end, hidden values each: if hidden were 256, index 3 would start at element 768.
// The result points into the network's own weights, so it is valid only as long as they are.
static const int16_t *feature_row(const nnue_network_t &network, int perspective,
                                  const nnue_feature_t &feature) {
  const int index = nnue_feature_index(perspective, feature.piece, feature.square);
  return network.feature_weights.data() + static_cast<size_t>(index) * network.hidden;
}

void nnue_refresh(const nnue_network_t &network, const board_t *board,
                  nnue_accumulator_t *accumulator) {
  nnue_feature_t men[MenMax];
  int count = 0;
  for (int colour = 0; colour < ColourNb; colour++) {
    for (const int *square = board->piece_list[colour]; *square != NoSquare; square++) {
      men[count++] = {board->cells[*square], *square};
    }
    for (const int *square = board->pawn_list[colour]; *square != NoSquare; square++) {
      men[count++] = {board->cells[*square], *square};
    }
  }
  // A refresh is an update that starts from the biases, adds every man and removes none. The men
  // are gathered once, but their rows are looked up again per perspective because the feature
  // index depends on it.
  const nnue_kernels_t &kernels = nnue_kernels();
  for (int perspective = 0; perspective < NnuePerspectiveNb; perspective++) {
    const int16_t *rows[MenMax];
    for (int i = 0; i < count; i++) rows[i] = feature_row(network, perspective, men[i]);
    kernels.update(accumulator->values[perspective], network.feature_biases.data(), rows, count,
                   nullptr, 0, network.hidden);
  }
}

static void add_change(nnue_feature_t list[], int *count, int piece, int square) {
  list[(*count)++] = {piece, square};
}

void nnue_move_changes(const board_t *board, int move, nnue_changes_t *changes) {
  changes->removed_count = 0;
  changes->added_count = 0;
  const int from = move_from(move);
  const int to = move_to(move);
  const int piece = board->cells[from];

  // Castling is handled first because a Chess960 king may go to its own rook's square, which the
  // code below would treat as a capture.
  if (move_is_castle(move)) {
    const int me = board->side_to_move;
    const castle_path_t &path = board->castle_path[castle_index_of(me, to)];
    const int king = KingBit | colour_bit(me);
    const int rook = RookBit | colour_bit(me);
    // In Chess960 the king or rook may already stand on its final square; it is then left out, as
    // removing and adding the same row would cancel.
    if (path.king_from != path.king_to) {
      add_change(changes->removed, &changes->removed_count, king, path.king_from);
      add_change(changes->added, &changes->added_count, king, path.king_to);
    }
    if (path.rook_from != path.rook_to) {
      add_change(changes->removed, &changes->removed_count, rook, path.rook_from);
      add_change(changes->added, &changes->added_count, rook, path.rook_to);
    }
    return;
  }

  add_change(changes->removed, &changes->removed_count, piece, from);
  if (move_is_en_passant(move)) {
    // The destination is empty here; flipping bit 16 gives the square beside the origin where the
    // captured pawn stands, so e5d6 removes the pawn on d5.
    add_change(changes->removed, &changes->removed_count, move_capture(move, board), to ^ 16);
  } else if (board->cells[to] != CellEmpty) {
    add_change(changes->removed, &changes->removed_count, board->cells[to], to);
  }
  // A promotion removes the pawn and adds the new piece: a7b8q taking a rook removes the pawn on
  // a7 and the rook on b8, and adds a queen on b8.
  add_change(changes->added, &changes->added_count,
             move_is_promote(move) ? move_promote(move) : piece, to);
}

// The changes must come from the position the parent describes. The parent is only read, so while
// it is kept, taking the move back needs no reverse update.
void nnue_update(const nnue_network_t &network, const nnue_accumulator_t &parent,
                 const nnue_changes_t &changes, nnue_accumulator_t *child) {
  const nnue_kernels_t &kernels = nnue_kernels();
  for (int perspective = 0; perspective < NnuePerspectiveNb; perspective++) {
    const int16_t *added[NnueChangeMax];
    const int16_t *removed[NnueChangeMax];
    for (int i = 0; i < changes.added_count; i++) {
      added[i] = feature_row(network, perspective, changes.added[i]);
    }
    for (int i = 0; i < changes.removed_count; i++) {
      removed[i] = feature_row(network, perspective, changes.removed[i]);
    }
    kernels.update(child->values[perspective], parent.values[perspective], added,
                   changes.added_count, removed, changes.removed_count, network.hidden);
  }
}
