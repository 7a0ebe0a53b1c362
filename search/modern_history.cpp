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

static int32_t &correction_entry(modern_history_t *h, const board_t *board) {
  return h->correction[board->side_to_move]
                      [board->pawn_structure_key & uint64_t(ModernCorrectionSize - 1)];
}

int modern_history_corrected(const modern_history_t &h, const board_t *board, int raw) {
  const int32_t e = h.correction[board->side_to_move]
                                [board->pawn_structure_key & uint64_t(ModernCorrectionSize - 1)];
  return raw + e / ModernCorrectionGrain;
}

void modern_history_correct(modern_history_t *h, const board_t *board, int depth, int difference) {
  constexpr int Scale = 256;
  const int weight = std::min(depth + 1, 16);
  const int64_t target =
      int64_t(std::clamp(difference, -ModernCorrectionMax, ModernCorrectionMax)) *
      ModernCorrectionGrain;
  int32_t &e = correction_entry(h, board);
  e = int32_t((int64_t(e) * (Scale - weight) + target * weight) / Scale);
}
