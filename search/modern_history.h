// The move-ordering statistics of the modern search, one set per search thread: the butterfly
// history (side x from-to), the capture history (piece x destination x captured kind), the
// continuation histories (the previous move's piece and destination x this move's), the
// counter-moves and the killers. Every history entry moves toward a bonus by gravity, so it
// stays within +-ModernHistoryMax without ever being halved.
#pragma once

#include <cstdint>

#include "position/board.h"
#include "search/types.h"

constexpr int ModernHistoryMax = 16384;
constexpr int ModernPieceTo = 12 * 64;  // twelve-index of the mover x destination square
constexpr int ModernCaptureKinds = 6;   // pawn, knight, bishop, rook, queen; none (promotion)
constexpr int ModernButterfly = 4096;   // the from-to part of a move code
// The correction of the static evaluation by pawn structure: entries per side, in 1/256 cp.
constexpr int ModernCorrectionSize = 16384;
constexpr int ModernCorrectionGrain = 256;
constexpr int ModernCorrectionMax = 96;  // cp either way

using modern_cont_row_t = int16_t[ModernPieceTo];

struct modern_history_t {
  int16_t butterfly[2][ModernButterfly];
  int16_t capture[ModernPieceTo][ModernCaptureKinds];
  int16_t cont[ModernPieceTo][ModernPieceTo];  // [previous piece-to][piece-to]
  uint16_t counter[ModernPieceTo];             // the reply that refuted a previous piece-to
  uint16_t killers[SearchHeightMax + 2][2];    // per height, [0] newer
  // How far the searches of this pawn structure ended from its static evaluation, by side.
  int32_t correction[2][ModernCorrectionSize];
};

// The piece-to index of move on the board before it is played.
int modern_history_piece_to(int move, const board_t *board);
// The captured kind of a tactical move on the board before it is played.
int modern_history_capture_kind(int move, const board_t *board);
// Moves entry toward bonus (bonus in +-ModernHistoryMax): e += b - e * |b| / max.
void modern_history_gravity(int16_t *entry, int bonus);
// The bonus of a move that decided a node of depth.
int modern_history_bonus(int depth);
void modern_history_clear(modern_history_t *h);

// The static evaluation raw corrected by what the searches of its pawn structure found.
int modern_history_corrected(const modern_history_t &h, const board_t *board, int raw);
// A search of depth at this board ended at value against the corrected static evaluation: the
// structure's entry moves toward the difference, the more the deeper the search.
void modern_history_correct(modern_history_t *h, const board_t *board, int depth, int difference);
