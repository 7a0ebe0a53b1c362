// The piece-square table: two positional values (opening, endgame) for every coloured piece on
// every square, White's entries positive when good for White and Black's the negated mirror, so
// any sum over the men of a board is a score from White's side. The board keeps both sums up to
// date as men move; the evaluation fills the table (pst_init). All zero until then.
#pragma once

#include <cstdint>

#include "position/piece.h"

constexpr int StageOpening = 0;
constexpr int StageEndgame = 1;
constexpr int StageNb = 2;

// By twelve-index, 64-index and stage.
extern int16_t Pst[PieceNb][64][StageNb];
