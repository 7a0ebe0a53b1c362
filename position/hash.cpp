/*
 * Computes a board's keys from scratch by XORing table entries, so the order of pieces in the
 * lists does not matter. hash_init must fill Castle64 before hash_key is used.
 */
#include "position/hash.h"

uint64_t Castle64[16];

void hash_init() {
  for (int flags = 0; flags < 16; flags++) {
    uint64_t key = 0;
    for (int bit = 0; bit < 4; bit++) {
      // Flags 5, for example, combine the entries of bits 0 and 2; flags 0 give key 0.
      if ((flags & (1 << bit)) != 0) key ^= Random64[CastleKeyBase + bit];
    }
    Castle64[flags] = key;
  }
}

uint64_t hash_key(const board_t *board) {
  uint64_t key = 0;
  for (int colour = WhiteSide; colour <= BlackSide; colour++) {
    for (const int *sq = board->piece_list[colour]; *sq != NoSquare; sq++)
      key ^= hash_piece_key(board->cells[*sq], *sq);
    for (const int *sq = board->pawn_list[colour]; *sq != NoSquare; sq++)
      key ^= hash_piece_key(board->cells[*sq], *sq);
  }
  key ^= hash_castle_key(board->castle_flags);
  if (board->ep_target != NoSquare) key ^= hash_ep_key(board->ep_target);
  key ^= hash_turn_key(board->side_to_move);
  return key;
}

uint64_t hash_pawn_key(const board_t *board) {
  uint64_t key = 0;
  for (int colour = WhiteSide; colour <= BlackSide; colour++) {
    for (const int *sq = board->pawn_list[colour]; *sq != NoSquare; sq++)
      key ^= hash_piece_key(board->cells[*sq], *sq);
  }
  return key;
}

uint64_t hash_material_key(const board_t *board) {
  uint64_t key = 0;
  for (int piece12 = 0; piece12 < PieceNb; piece12++) {
    // A count of 2 contributes terms 0 and 1, so adding or removing one piece changes a single
    // term.
    for (int n = 0; n < board->piece12_count[piece12]; n++) key ^= hash_material_term(piece12, n);
  }
  return key;
}
