// Pawn-structure table: doubled, isolated, backward, candidate and passed
// pawns per side, plus the facts the evaluation reads later, cached by the
// board's pawn key.
#pragma once

#include <cstdint>

#include "eval/eval_settings.h"

struct board_t;

// One table entry. The scores are kept in 32 bits so that no "Pawn Structure"
// weight can wrap them.
struct pawn_info_t {
  uint32_t key_high;     // upper half of the pawn key; 0 when empty
  int32_t pawn_opening;  // White minus Black, weighted by "Pawn Structure"
  int32_t pawn_endgame;
  uint8_t home_rank_flags[2];   // 1 when the colour has a pawn on its second rank
  uint8_t passed_files[2];      // bit f (0 = file a): a passed pawn on file f
  uint8_t lone_file_square[2];  // all pawns on one file: its front pawn, relative square
  uint8_t weak_open_files[2];   // bit f: an isolated or backward pawn with an open file ahead
  uint8_t dark_pawns[2];        // pawns on squares of a1's colour
};

constexpr int PawnTableSize = 16384;  // slot = low 14 bits of the key

// A cache of pawn entries, one per search thread; all zero (every slot empty) when fresh.
struct pawn_table_t {
  pawn_info_t entries[PawnTableSize];
};

// The pawn-structure weight of the settings (fixed point, eval/weight.h). A table's entries
// hold for the weight they were computed with only.
int pawn_weight_from(const eval_settings_t &settings);
void pawn_clear(pawn_table_t *table);
// lower up to the third relative rank, rising to upper on the seventh.
int pawn_quad(int lower, int upper, int rank);
// Fills *info for the board's pawns, from the table or freshly computed with the weight.
void pawn_get_info(pawn_table_t *table, int weight, pawn_info_t *info, const board_t *board);

// Each side's own weighted pawn-structure score ([colour][stage]), for the
// evaluation breakdown; the entry holds the weighted difference.
void pawn_side_values(const board_t *board, int weight, int values[2][2]);
