/*
 * Recomputes a board's derived fields on a copy and compares them with the values the board
 * carries, so a slip in incremental updating shows up as a mismatch. The board under test is left
 * unchanged.
 */
#include "fuzz/support/board_check.h"

#include <cstring>

// The rights held keep their king, rook and squares (a rebuild drops none of them).
static bool castle_paths_match(const board_t &a, const board_t &b) {
  for (int index = 0; index < CastleRightNb; index++) {
    // A right's index is both its bit and its path slot: flags of 5 compare slots 0 and 2. Slots
    // of rights not held are skipped, so their contents don't matter.
    if ((a.castle_flags & (1 << index)) == 0) continue;
    if (std::memcmp(&a.castle_path[index], &b.castle_path[index], sizeof(castle_path_t)) != 0)
      return false;
  }
  return true;
}

bool fuzz_board_matches_rebuild(const board_t &board) {
  // Shared by all calls and overwritten by each, so calls must not overlap.
  static board_t rebuilt;
  board_copy(&rebuilt, &board);
  board_init_list(&rebuilt);
  // The flags are compared before the paths because castle_paths_match reads only the first
  // board's flags.
  return std::memcmp(rebuilt.material_sum, board.material_sum, sizeof board.material_sum) == 0 &&
         std::memcmp(rebuilt.piece12_count, board.piece12_count, sizeof board.piece12_count) == 0 &&
         std::memcmp(rebuilt.pawn_file_bits, board.pawn_file_bits, sizeof board.pawn_file_bits) ==
             0 &&
         rebuilt.piece_count[0] == board.piece_count[0] &&
         rebuilt.piece_count[1] == board.piece_count[1] &&
         rebuilt.pawn_count[0] == board.pawn_count[0] &&
         rebuilt.pawn_count[1] == board.pawn_count[1] &&
         rebuilt.total_pieces == board.total_pieces && rebuilt.pst_opening == board.pst_opening &&
         rebuilt.pst_endgame == board.pst_endgame && rebuilt.position_key == board.position_key &&
         rebuilt.pawn_structure_key == board.pawn_structure_key &&
         rebuilt.material_mix_key == board.material_mix_key &&
         rebuilt.castle_flags == board.castle_flags && castle_paths_match(rebuilt, board);
}
