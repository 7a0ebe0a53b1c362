// The piece-square table: two positional values (opening, endgame) for every coloured piece on
// every square, White's entries positive when good for White and Black's the negated mirror, so
// any sum over the men of a board is a score from White's side. A board keeps both sums over
// the table it carries (board_t::pst) up to date as men move; the evaluation builds the tables
// (eval/pst.h) as part of its parameters, and a board set up from scratch carries PsqNone.
#pragma once

#include <cstdint>

#include "position/piece.h"

constexpr int StageOpening = 0;
constexpr int StageEndgame = 1;
constexpr int StageNb = 2;

struct psq_table_t {
  int16_t values[PieceNb][64][StageNb];  // by twelve-index, 64-index and stage
};

// The all-zero table every board is set up with until it is given another (board_set_pst).
inline constexpr psq_table_t PsqNone{};
