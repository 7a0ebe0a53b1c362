#include "interface/wdl.h"

#include <algorithm>
#include <cmath>

#include "position/piece.h"

// Fitted on generation 5 (games of the modern engine with the generation-4 network at 5000
// nodes a move, whose scores are the ones Modern shows):
//   /usr/bin/python3 trainer/fit_wdl.py --data ../data/gen5 --by material
// 2474656 positions fitted, held-out log loss 0.61498. a(x) and b(x), highest power first.
static constexpr double WdlA[4] = {-619.728558, 1839.850587, -1860.076789, 781.823873};
static constexpr double WdlB[4] = {60.687442, -220.310177, 289.073668, 52.326867};
static constexpr int WdlMaterialLow = 17;
static constexpr int WdlMaterialHigh = 78;
static constexpr double WdlMaterialNorm = 58.0;

static double cubic(const double c[4], double x) {
  return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
}

int wdl_material(const board_t *board) {
  static constexpr int Units[6] = {1, 3, 3, 5, 9, 0};  // by PieceOrder: pawn .. king
  int total = 0;
  for (int colour = 0; colour < ColourNb; colour++) {
    for (const int *square = board->piece_list[colour]; *square != NoSquare; square++) {
      total += Units[PieceOrder[board->cells[*square]]];
    }
    for (const int *square = board->pawn_list[colour]; *square != NoSquare; square++) total += 1;
  }
  return total;
}

wdl_t wdl_from_score(int score, int material) {
  const double x = std::clamp(material, WdlMaterialLow, WdlMaterialHigh) / WdlMaterialNorm;
  const double a = cubic(WdlA, x);
  const double b = std::max(cubic(WdlB, x), 1.0);
  const auto sigmoid = [](double v) { return 1.0 / (1.0 + std::exp(-v)); };
  int win = int(std::lround(1000.0 * sigmoid((score - a) / b)));
  int loss = int(std::lround(1000.0 * sigmoid((-score - a) / b)));
  // With a(x) below 0 the two tails may overlap: the draw share is then none.
  if (win + loss > 1000) {
    if (score >= 0)
      win = 1000 - loss;
    else
      loss = 1000 - win;
  }
  return {win, 1000 - win - loss, loss};
}

wdl_t wdl_from_mate(int moves) { return moves > 0 ? wdl_t{1000, 0, 0} : wdl_t{0, 0, 1000}; }
