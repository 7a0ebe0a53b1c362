// The modern search's histories: indices, gravity and the bonus.
#include "search/modern_history.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "position/move.h"
#include "position/piece.h"
#include "position/square.h"

static constexpr int BonusPerDepth = 170;  // history bonus: per depth, minus the offset, capped
static constexpr int BonusOffset = 100;
static constexpr int BonusMax = 1600;

int modern_history_piece_to(int move, const board_t *board) {
  return PieceTo12[board->cells[move_from(move)]] * 64 + SquareTo64[move_to(move)];
}

int modern_history_capture_kind(int move, const board_t *board) {
  const int captured = move_capture(move, board);
  if (captured == CellEmpty) return ModernCaptureKinds - 1;
  return PieceTo12[captured] / 2;  // pawn 0 .. queen 4
}

void modern_history_gravity(int16_t *entry, int bonus) {
  const int e = *entry;
  *entry = int16_t(e + bonus - e * std::abs(bonus) / ModernHistoryMax);
}

int modern_history_bonus(int depth) {
  return std::min(BonusPerDepth * depth - BonusOffset, BonusMax);
}

void modern_history_clear(modern_history_t *h) { std::memset(h, 0, sizeof(*h)); }
