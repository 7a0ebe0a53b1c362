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

// The entry of the board's pawn structure, for the side to move.
static int correction_index(const board_t *board) {
  return int(board->pawn_structure_key & uint64_t(ModernCorrectionSize - 1));
}

static constexpr int CorrectionScale = 256;     // an update moves an entry by weight / scale ...
static constexpr int CorrectionWeightMax = 16;  // ... with weight depth + 1, at most this

int modern_history_corrected(const modern_history_t &h, const board_t *board, int raw) {
  return raw + h.correction[board->side_to_move][correction_index(board)] / ModernCorrectionGrain;
}

void modern_history_correct(modern_history_t *h, const board_t *board, int depth, int difference) {
  const int weight = std::min(depth + 1, CorrectionWeightMax);
  const int64_t target =
      int64_t(std::clamp(difference, -ModernCorrectionMax, ModernCorrectionMax)) *
      ModernCorrectionGrain;
  int32_t &e = h->correction[board->side_to_move][correction_index(board)];
  e = int32_t((int64_t(e) * (CorrectionScale - weight) + target * weight) / CorrectionScale);
}
