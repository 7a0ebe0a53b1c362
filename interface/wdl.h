// The win-draw-loss estimate of a score (UCI_ShowWDL), a model fitted on the engine's own
// generated games (trainer/fit_wdl.py, by material):
//   x = clamp(material, 17, 78) / 58, material counting pawn 1, minor 3, rook 5, queen 9 of
//   both sides; a(x), b(x) cubics; P(win) = sigmoid((score - a) / b),
//   P(loss) = sigmoid((-score - a) / b), P(draw) = the rest.
#pragma once

#include "position/board.h"

struct wdl_t {
  int win, draw, loss;  // per mille for the side the score is for; they sum to 1000
};

// The material count of the model: pawn 1, knight and bishop 3, rook 5, queen 9, both sides.
int wdl_material(const board_t *board);
// The estimate of a score in centipawns at a material count.
wdl_t wdl_from_score(int score, int material);
// A mate score: a mate for (moves > 0) or against (moves < 0) the side the score is for.
wdl_t wdl_from_mate(int moves);
