// Pawn-structure table. All tests work on the eight-bit rank sets of the
// board (bit k = a pawn on the colour's own (k+1)-th rank), one file at a time.

#include "eval/pawn.h"

#include <bit>
#include <cstring>

#include "eval/cache.h"
#include "eval/weight.h"
#include "position/board.h"
#include "position/piece.h"
#include "position/rank_bits.h"
#include "position/square.h"

namespace {

// Penalties by file a..h, subtracted from the pawn's side.
constexpr int DoubledOpening[8] = {10, 10, 10, 12, 12, 10, 10, 10};
constexpr int DoubledEndgame[8] = {18, 18, 18, 20, 20, 18, 18, 18};
constexpr int IsolatedOpenOpening[8] = {18, 19, 20, 22, 22, 20, 19, 18};
constexpr int IsolatedOpenEndgame[8] = {18, 19, 20, 22, 22, 20, 19, 18};
constexpr int IsolatedClosedOpening[8] = {8, 9, 10, 12, 12, 10, 9, 8};
constexpr int IsolatedClosedEndgame[8] = {18, 19, 20, 22, 22, 20, 19, 18};
constexpr int BackwardOpenOpening[8] = {12, 14, 16, 18, 18, 16, 14, 12};
constexpr int BackwardOpenEndgame[8] = {8, 9, 10, 12, 12, 10, 9, 8};
constexpr int BackwardClosedOpening[8] = {6, 7, 8, 10, 10, 8, 7, 6};
constexpr int BackwardClosedEndgame[8] = {8, 9, 10, 12, 12, 10, 9, 8};

// A pawn with a neighbour on file f + 1 standing on the same rank earns this
// once; so each side-by-side pair is counted exactly once (by its left pawn).
constexpr int PartnerBonus = 6;

// Relative rank index -> 0..256 weight of passed and candidate pawns: fourth rank 26, fifth
// 77, sixth 154, seventh 256.
constexpr int PassedRankWeight[16] = {0, 0, 0, 0, 0, 0, 0, 26, 77, 154, 256, 0, 0, 0, 0, 0};

// One side's raw (unweighted) accumulators and facts.
struct pawn_side_t {
  int opening = 0;
  int endgame = 0;
  uint8_t home_rank = 0;
  uint8_t passed = 0;
  uint8_t weak_open = 0;
  uint8_t dark = 0;
  uint8_t lone_square = 0;
};

// The rank sets seen from side `me`: own pawns and the opponent's pawns,
// both in me's relative ranks.
struct pawn_view_t {
  const int *own_bits;
  const int *opp_bits;
  int own(int file) const { return own_bits[file]; }
  int opp(int file) const { return BitRev[opp_bits[file]]; }
  int adjacent_own(int file) const { return own(file - 1) | own(file + 1); }
  int adjacent_opp(int file) const { return opp(file - 1) | opp(file + 1); }
};

bool pawn_is_backward(const pawn_view_t &view, int file, int rank) {
  const int adjacent_own = view.adjacent_own(file);
  const int adjacent_opp = view.adjacent_opp(file);
  const int file_pawns = view.own(file) | view.opp(file);
  if ((adjacent_own & BitLE[rank]) != 0) return false;  // a neighbour level or behind
  if ((adjacent_own & BitAhead1[rank]) != 0) {
    // It can step up to its neighbour unless the stop square is blocked or guarded.
    return (file_pawns & BitAhead1[rank]) != 0 || (adjacent_opp & BitAhead2[rank]) != 0;
  }
  if (rank != 5) return true;
  // On the second rank a double step may still join a neighbour two ranks up.
  if ((adjacent_own & BitEQ[rank + 2]) == 0) return true;
  return (file_pawns & BitAhead2[rank]) != 0 || (adjacent_opp & BitAhead3[rank]) != 0;
}

bool pawn_is_candidate(const pawn_view_t &view, int file, int rank) {
  const int adjacent_own = view.adjacent_own(file);
  const int adjacent_opp = view.adjacent_opp(file);
  const int supporters =
      BitCount[adjacent_own & BitLE[rank]] - BitCount[adjacent_opp & BitGT[rank]];
  const int defenders =
      BitCount[adjacent_own & BitEQ[rank - 1]] - BitCount[adjacent_opp & BitEQ[rank + 1]];
  return supporters >= 0 && defenders >= 0;
}

void pawn_score_one(const pawn_view_t &view, int square, int me, int *files, pawn_side_t *side) {
  const int file = square & 15;
  const int rank = (square >> 4) ^ RankMask[me];
  const int index = file - 4;
  const int file_pawns = view.own(file) | view.opp(file);

  if (rank == 5) side->home_rank = 1;
  if ((((square >> 4) + file) & 1) == 0) side->dark++;
  if ((view.own(file + 1) & BitEQ[rank]) != 0) {
    side->opening += PartnerBonus;
    side->endgame += PartnerBonus;
  }
  *files |= 1 << index;

  if ((view.own(file) & BitLT[rank]) != 0) {
    side->opening -= DoubledOpening[index];
    side->endgame -= DoubledEndgame[index];
  }
  const bool isolated = view.adjacent_own(file) == 0;
  const bool backward = !isolated && pawn_is_backward(view, file, rank);
  const bool open = (file_pawns & BitGT[rank]) == 0;
  const bool passed = open && (view.adjacent_opp(file) & BitGT[rank]) == 0;
  const bool candidate = open && !passed && pawn_is_candidate(view, file, rank);

  if (passed) side->passed |= 1 << index;
  if (isolated) {
    side->opening -= open ? IsolatedOpenOpening[index] : IsolatedClosedOpening[index];
    side->endgame -= open ? IsolatedOpenEndgame[index] : IsolatedClosedEndgame[index];
  }
  if (backward) {
    side->opening -= open ? BackwardOpenOpening[index] : BackwardClosedOpening[index];
    side->endgame -= open ? BackwardOpenEndgame[index] : BackwardClosedEndgame[index];
  }
  if ((isolated || backward) && open) side->weak_open |= 1 << index;
  if (candidate) {
    side->opening += pawn_quad(5, 55, rank);
    side->endgame += pawn_quad(10, 110, rank);
  }
}

// When all of me's pawns stand on one file and no enemy pawn on a
// neighbouring file is ahead of the rearmost, the front pawn's square in me's
// relative coordinates; else 0.
uint8_t pawn_lone_square(const pawn_view_t &view, int files) {
  if (std::popcount(static_cast<unsigned>(files)) != 1) return 0;
  const int file = 4 + std::countr_zero(static_cast<unsigned>(files));
  const int rear = BitFirst[view.own(file)];
  const int front = BitLast[view.own(file)];
  if ((view.adjacent_opp(file) & BitGT[rear]) != 0) return 0;
  return static_cast<uint8_t>(front * 16 + file);
}

pawn_side_t pawn_side_compute(const board_t *board, int me) {
  const pawn_view_t view{board->pawn_file_bits[me], board->pawn_file_bits[me ^ 1]};
  pawn_side_t side;
  int files = 0;
  for (const int *square = board->pawn_list[me]; *square != NoSquare; square++) {
    pawn_score_one(view, *square, me, &files, &side);
  }
  side.lone_square = pawn_lone_square(view, files);
  return side;
}

void pawn_compute(pawn_info_t *info, int pawn_weight, const board_t *board) {
  const pawn_side_t side[2] = {pawn_side_compute(board, 0), pawn_side_compute(board, 1)};
  info->pawn_opening = weight_apply(side[0].opening - side[1].opening, pawn_weight);
  info->pawn_endgame = weight_apply(side[0].endgame - side[1].endgame, pawn_weight);
  for (int colour = 0; colour < 2; colour++) {
    info->home_rank_flags[colour] = side[colour].home_rank;
    info->passed_files[colour] = side[colour].passed;
    info->lone_file_square[colour] = side[colour].lone_square;
    info->weak_open_files[colour] = side[colour].weak_open;
    info->dark_pawns[colour] = side[colour].dark;
  }
}

}  // namespace

int pawn_weight_from(const eval_settings_t &settings) {
  return weight_from_percent(settings.pawn_structure);
}

void pawn_clear(pawn_table_t *table) { std::memset(table, 0, sizeof(*table)); }

int pawn_quad(int lower, int upper, int rank) {
  return lower + ((upper - lower) * PassedRankWeight[rank] + 128) / 256;
}

void pawn_get_info(pawn_table_t *table, int weight, pawn_info_t *info, const board_t *board) {
  eval_cache_probe(table->entries, board->pawn_structure_key, info,
                   [weight, board](pawn_info_t *entry) { pawn_compute(entry, weight, board); });
}

void pawn_side_values(const board_t *board, int weight, int values[2][2]) {
  for (int colour = 0; colour < 2; colour++) {
    const pawn_side_t side = pawn_side_compute(board, colour);
    values[colour][0] = weight_apply(side.opening, weight);
    values[colour][1] = weight_apply(side.endgame, weight);
  }
}
