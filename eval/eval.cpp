// Static evaluation. Every term is an (opening, endgame) pair summed from
// White's side and blended by the game phase of the material entry.

#include "eval/eval.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "eval/eval_params.h"
#include "eval/material.h"
#include "eval/pawn.h"
#include "eval/weight.h"
#include "movegen/see.h"
#include "position/attack.h"
#include "position/board.h"
#include "position/piece.h"
#include "position/rank_bits.h"
#include "position/square.h"
#include "position/value.h"

namespace {

enum Stage { Opening = 0, Endgame = 1 };

// Largest evaluation before the tempo bonus: with the tempo (at most 10) a
// static score stays below every endgame-table and mate score.
constexpr int EvalBound = ValueTbBound - 10;
constexpr int TempoBonus = 10;

// Piece kinds as numbered by PieceOrder.
enum : int { KindPawn, KindKnight, KindBishop, KindRook, KindQueen, KindKing };

// The piece code of a kind for a colour.
constexpr int code_of(int kind, int colour) { return PieceFrom12[kind * 2 + colour]; }

// ---- Tables by piece code and square ----
// 1: a piece of that colour may count the square's content (empty, or an opposing man).
constexpr auto MobilityTarget = [] {
  std::array<std::array<int, 256>, 2> table{};
  for (int colour = 0; colour < 2; colour++) {
    table[colour][CellEmpty] = 1;
    for (int kind = KindPawn; kind <= KindKing; kind++)
      table[colour][code_of(kind, colour ^ 1)] = 1;
  }
  return table;
}();
// By piece code.
constexpr auto KingAttackPieceWeight = [] {
  std::array<int, 256> table{};
  for (int colour = 0; colour < 2; colour++) {
    table[code_of(KindKnight, colour)] = 1;
    table[code_of(KindBishop, colour)] = 1;
    table[code_of(KindRook, colour)] = 2;
    table[code_of(KindQueen, colour)] = 4;
  }
  return table;
}();

// ---- Mobility, by counted squares ----
constexpr int KnightMobility[9] = {-16, -12, -8, -4, 0, 4, 8, 12, 16};
constexpr int BishopMobility[14] = {-30, -25, -20, -15, -10, -5, 0, 5, 10, 15, 20, 25, 30, 35};
constexpr int RookMobilityOpening[15] = {-14, -12, -10, -8, -6, -4, -2, 0, 2, 4, 6, 8, 10, 12, 14};
constexpr int RookMobilityEndgame[15] = {-28, -24, -20, -16, -12, -8, -4, 0,
                                         4,   8,   12,  16,  20,  24, 28};
// A lone queen in the centre of an empty board counts 27 squares (Qd4 with
// the kings out of its lines), so the tables run to 27.
constexpr int QueenMobilityMax = 27;
constexpr auto QueenMobilityOpening = [] {  // m - 13
  std::array<int, QueenMobilityMax + 1> table{};
  for (int m = 0; m <= QueenMobilityMax; m++) table[m] = m - 13;
  return table;
}();
constexpr auto QueenMobilityEndgame = [] {  // 2 * (m - 13)
  std::array<int, QueenMobilityMax + 1> table{};
  for (int m = 0; m <= QueenMobilityMax; m++) table[m] = 2 * (m - 13);
  return table;
}();

// ---- Bishop against its own pawns, by own pawns on the bishop's colour ----
constexpr int BadBishopOpening[9] = {9, 6, 3, 0, -3, -6, -9, -12, -15};
constexpr int BadBishopEndgame[9] = {12, 8, 4, 0, -4, -8, -12, -16, -20};

// ---- King attack: share of the attackers' weight, by number of attackers ----
constexpr int KingAttackCountWeight[16] = {0,   0,   128, 192, 224, 240, 248, 252,
                                           254, 255, 256, 256, 256, 256, 256, 256};

// ---- Knight outposts for White by 64-index (ranks 4 to 6); Black mirrors ----
constexpr int KnightOutpostWhite[64] = {
    0, 0, 0, 0,  0,  0, 0, 0,  // rank 1
    0, 0, 0, 0,  0,  0, 0, 0,  // rank 2
    0, 0, 0, 0,  0,  0, 0, 0,  // rank 3
    0, 2, 5, 10, 10, 5, 2, 0,  // rank 4
    0, 2, 5, 10, 10, 5, 2, 0,  // rank 5
    0, 0, 4, 5,  5,  4, 0, 0,  // rank 6
    0, 0, 0, 0,  0,  0, 0, 0,  // rank 7
    0, 0, 0, 0,  0,  0, 0, 0,  // rank 8
};
// By colour and square.
constexpr auto KnightOutpostBonus = [] {
  std::array<std::array<int, 256>, 2> table{};
  for (int index = 0; index < 64; index++) {
    const int square = SquareFrom64[index];
    table[WhiteSide][square] = KnightOutpostWhite[index];
    table[BlackSide][square ^ 0xF0] = KnightOutpostWhite[index];
  }
  return table;
}();

// ---- Rook placement ----
constexpr int RookClosedFile = -10;       // own pawn on the file
constexpr int RookOpenFile = 10;          // no pawn on the file
constexpr int RookWeakPawnFile = 8;       // only a weak enemy pawn on it
constexpr int RookKingFile = 20;          // opening, on the enemy king's file
constexpr int RookKingAdjacentFile = 10;  // opening, next to it
constexpr int RookSeventh[2] = {20, 40};
constexpr int QueenSeventh[2] = {10, 20};

// ---- Passed pawns ----
constexpr int PassedUnstoppable = 920;
constexpr int PassedBlocked = 120;
constexpr int PassedFree = 180;

int relative_rank(int square, int colour) { return square_rank(square) ^ RankMask[colour]; }
// 0 for squares of a1's colour (dark), 1 for light ones.
int square_colour(int square) { return (square_file(square) + square_rank(square)) & 1; }
int distance(int from, int to) { return delta_distance(from, to); }

// Opening and endgame running sums (kept in 64 bits: no weight can wrap them).
struct score_t {
  int64_t opening = 0;
  int64_t endgame = 0;
  void add(int64_t o, int64_t e) {
    opening += o;
    endgame += e;
  }
};

int64_t blend(const score_t &s, int phase) {
  return (s.endgame * phase + s.opening * (256 - phase)) / 256;
}

bool has_bishop_on_colour(const board_t *board, int colour, int square_shade) {
  for (const int *square = board->piece_list[colour] + 1; *square != NoSquare; square++) {
    if (PieceOrder[board->cells[*square]] == KindBishop && square_colour(*square) == square_shade)
      return true;
  }
  return false;
}

// Pawns that a defending king or a wrong bishop holds: scale[colour] drops.
void eval_lone_pawn_scales(const board_t *board, const material_info_t &mat,
                           const pawn_info_t &pawn, int scale[2]) {
  for (int me = 0; me < 2; me++) {
    const int opp = me ^ 1;
    const int flags = mat.side_flags[me];
    const int lone = pawn.lone_file_square[me];
    const int their_king = board->piece_list[opp][0];
    if ((flags & BishopPawnsFlag) != 0 && lone != 0 &&
        (square_file(lone) == FileA || square_file(lone) == FileH)) {
      const int queening = PromoteRank[me] + square_file(lone);
      if (distance(their_king, queening) <= 1 &&
          !has_bishop_on_colour(board, me, square_colour(queening))) {
        scale[me] = 0;
      }
    }
    if ((flags & BlockadeFlag) != 0 && lone != 0 && square_file(their_king) == square_file(lone) &&
        relative_rank(their_king, me) > square_rank(lone) &&
        !has_bishop_on_colour(board, me, square_colour(their_king))) {
      scale[me] = 1;
    }
    if ((flags & KnightPawnFlag) != 0) {
      const int pawn_square = board->pawn_list[me][0];
      if (square_file(pawn_square) == square_file(their_king) &&
          relative_rank(their_king, me) > relative_rank(pawn_square, me) &&
          relative_rank(pawn_square, me) <= 9) {
        scale[me] = 1;
      }
    }
  }
}

// Rook and pawn against rook, normalised (strong king, rook, pawn; weak king, rook).
bool eval_rook_ending_draw(const int *sq) {
  const int strong_king = sq[0], strong_rook = sq[1], pawn = sq[2], weak_king = sq[3],
            weak_rook = sq[4];
  const int queening = 11 * 16 + square_file(pawn);
  if (weak_king == queening) return square_file(weak_rook) > square_file(pawn);
  if (square_file(weak_king) == square_file(pawn) && square_rank(weak_king) > square_rank(pawn))
    return true;
  if (strong_rook == queening && square_rank(pawn) == 10 && (weak_king == G7 || weak_king == H7) &&
      square_file(weak_rook) == square_file(pawn)) {
    const int reach = square_rank(weak_rook) <= 6 ? 1 : 2;
    return distance(strong_king, pawn) > reach;
  }
  return false;
}

// Bishop and pawn against bishop of the other colour: a draw when the weak
// bishop controls a square of the pawn's path without the weak king in its way.
bool eval_bishop_ending_draw(const int *sq) {
  const int strong_bishop = sq[1], pawn = sq[2], weak_king = sq[3], weak_bishop = sq[4];
  if (square_colour(strong_bishop) == square_colour(weak_bishop)) return false;
  const int queening = 11 * 16 + square_file(pawn);
  for (int target = pawn + 16; target <= queening; target += 16) {
    if (weak_bishop == target) return true;
    const int delta = target - weak_bishop + 119;
    if ((DeltaMask[delta] & BishopBit) == 0) continue;
    const int inc = DeltaIncAll[delta];
    for (int square = weak_bishop + inc;; square += inc) {
      if (square == target) return true;
      if (square == weak_king) break;
    }
  }
  return false;
}

void eval_small_ending_scales(const board_t *board, const material_info_t &mat, int scale[2]) {
  const int kind = mat.ending_kind;
  if (kind == EndingNone) return;
  const int strong =
      (kind == EndingWhiteRookPawn || kind == EndingWhiteBishopPawn) ? WhiteSide : BlackSide;
  int squares[40];
  collect_normalised_squares(squares, board, strong);
  const bool rook = kind == EndingWhiteRookPawn || kind == EndingBlackRookPawn;
  if (rook ? eval_rook_ending_draw(squares) : eval_bishop_ending_draw(squares)) {
    scale[WhiteSide] = 1;
    scale[BlackSide] = 1;
  }
}

// Piece steps as fixed-size arrays, so that the mobility loops below unroll
// over the directions; a count does not depend on their order.
constexpr int KnightSteps[8] = {-33, -31, -18, -14, 14, 18, 31, 33};
constexpr int BishopSteps[4] = {-17, -15, 15, 17};
constexpr int RookSteps[4] = {-16, -1, 1, 16};
constexpr int QueenSteps[8] = {-17, -16, -15, -1, 1, 15, 16, 17};

// Squares a slider counts along its directions: empty squares up to the first
// man, plus that man when it belongs to the opponent.
template <int N>
int slider_mobility(const board_t *board, int from, const int (&steps)[N], const int *target) {
  int count = 0;
#pragma GCC unroll 8
  for (const int step : steps) {
    int to = from + step;
    while (board->cells[to] == CellEmpty) {
      count++;
      to += step;
    }
    count += target[board->cells[to]];
  }
  return count;
}

int knight_mobility(const board_t *board, int from, const int *target) {
  int count = 0;
  for (const int step : KnightSteps) count += target[board->cells[from + step]];
  return count;
}

// File plus rank distance of two squares, by their delta (as the king-distance
// table is indexed): a delta names its file and rank differences uniquely.
constexpr auto ManhattanByDelta = [] {
  std::array<int, DeltaNb> table{};
  for (int rank_diff = -7; rank_diff <= 7; rank_diff++) {
    for (int file_diff = -7; file_diff <= 7; file_diff++) {
      // std::abs is not constexpr before C++23 for every compiler.
      table[rank_diff * 16 + file_diff + DeltaOffset] =
          (rank_diff < 0 ? -rank_diff : rank_diff) + (file_diff < 0 ? -file_diff : file_diff);
    }
  }
  return table;
}();

int manhattan(int a, int b) { return ManhattanByDelta[b - a + DeltaOffset]; }

void eval_rook_file(const board_t *board, const material_info_t &mat, const pawn_info_t &pawn,
                    int me, int square, score_t *s) {
  const int opp = me ^ 1;
  const int file = square_file(square);
  if (board->pawn_file_bits[me][file] != 0) {
    s->add(RookClosedFile, RookClosedFile);
    return;
  }
  if (board->pawn_file_bits[opp][file] == 0) {
    s->add(RookOpenFile, RookOpenFile);
  } else if ((pawn.weak_open_files[opp] & (1 << (file - FileA))) != 0) {
    s->add(RookWeakPawnFile, RookWeakPawnFile);
  }
  // Any file without an own pawn lets the rook join an attack on the king.
  if ((mat.side_flags[opp] & KingDangerFlag) != 0) {
    const int king_file = square_file(board->piece_list[opp][0]);
    if (file == king_file)
      s->add(RookKingFile, 0);
    else if (file == king_file - 1 || file == king_file + 1)
      s->add(RookKingAdjacentFile, 0);
  }
}

// Rook or queen on the seventh rank, against pawns there or a king behind.
bool on_seventh(const board_t *board, const pawn_info_t &pawn, int me, int square) {
  const int opp = me ^ 1;
  if (relative_rank(square, me) != 10) return false;
  return pawn.home_rank_flags[opp] == 1 || relative_rank(board->piece_list[opp][0], me) == 11;
}

// Mobility and placement of me's pieces, in me's own sums.
score_t eval_pieces_side(const board_t *board, const material_info_t &mat, const pawn_info_t &pawn,
                         int me) {
  const int opp = me ^ 1;
  const int their_king = board->piece_list[opp][0];
  const int *target = MobilityTarget[me].data();
  score_t s;
  for (const int *at = board->piece_list[me] + 1; *at != NoSquare; at++) {
    const int square = *at;
    const int d = manhattan(square, their_king);
    switch (PieceOrder[board->cells[square]]) {
      case KindKnight: {
        const int n = knight_mobility(board, square, target);
        s.add(KnightMobility[n] + 24 - 3 * d, KnightMobility[n] + 24 - 3 * d);
        const int behind = square - PawnMoveInc[me];
        const int defenders =
            (board->cells[behind - 1] == PawnMake[me]) + (board->cells[behind + 1] == PawnMake[me]);
        s.add(KnightOutpostBonus[me][square] * defenders, 0);
        break;
      }
      case KindBishop: {
        const int m = slider_mobility(board, square, BishopSteps, target);
        s.add(BishopMobility[m] + 16 - 2 * d, BishopMobility[m] + 8 - d);
        const int dark = pawn.dark_pawns[me];
        const int same_colour = square_colour(square) == 0 ? dark : board->pawn_count[me] - dark;
        s.add(BadBishopOpening[same_colour], BadBishopEndgame[same_colour]);
        break;
      }
      case KindRook: {
        const int m = slider_mobility(board, square, RookSteps, target);
        s.add(RookMobilityOpening[m] + 16 - 2 * d, RookMobilityEndgame[m] + 8 - d);
        eval_rook_file(board, mat, pawn, me, square, &s);
        if (on_seventh(board, pawn, me, square)) s.add(RookSeventh[Opening], RookSeventh[Endgame]);
        break;
      }
      case KindQueen: {
        const int m = slider_mobility(board, square, QueenSteps, target);
        s.add(QueenMobilityOpening[m] + 16 - 2 * d, QueenMobilityEndgame[m] + 32 - 4 * d);
        if (on_seventh(board, pawn, me, square))
          s.add(QueenSeventh[Opening], QueenSeventh[Endgame]);
        break;
      }
      default:
        break;
    }
  }
  return s;
}

// Opening-only shelter term of me's king (negative), from its square and the
// squares it may still castle to.
int64_t eval_king_shelter(const eval_params_t &params, const board_t *board, int me) {
  const int king = board->piece_list[me][0];
  const int here = king_shelter_storm(params, board, king, me);
  int best = here;
  const int short_right = me == WhiteSide ? CastleWhiteShort : CastleBlackShort;
  const int long_right = me == WhiteSide ? CastleWhiteLong : CastleBlackLong;
  if ((board->castle_flags & short_right) != 0)
    best = std::min(best, king_shelter_storm(params, board, me == WhiteSide ? G1 : G8, me));
  if ((board->castle_flags & long_right) != 0)
    best = std::min(best, king_shelter_storm(params, board, me == WhiteSide ? B1 : B8, me));
  return -(int64_t{(here + best) / 2} * params.shelter_weight / 256);
}

// Opening-only attack term of me's king (negative): the opposing pieces that
// reach its neighbourhood.
int64_t eval_king_attack(const eval_params_t &params, const board_t *board, int me) {
  const int opp = me ^ 1;
  const int king = board->piece_list[me][0];
  int weight = 0;
  int attackers = 0;
  for (const int *at = board->piece_list[opp] + 1; *at != NoSquare; at++) {
    const int piece = board->cells[*at];
    if (piece_attack_king(board, piece, *at, king)) {
      weight += KingAttackPieceWeight[piece];
      attackers++;
    }
  }
  return -(int64_t{weight} * params.king_attack_weight * KingAttackCountWeight[attackers] / 256);
}

bool own_man_ahead(const board_t *board, int me, int file, int rank) {
  for (const int *at = board->piece_list[me]; *at != NoSquare; at++) {
    if (square_file(*at) == file && relative_rank(*at, me) > rank) return true;
  }
  return false;
}

// Base value of a passed pawn: unstoppable against a bare king, else by
// whether its next step is free and safe.
int passed_base(const board_t *board, int me, int pawn, int front, int rank) {
  const int opp = me ^ 1;
  const int queening = PromoteRank[me] + square_file(pawn);
  const int their_king = board->piece_list[opp][0];
  const int my_king = board->piece_list[me][0];
  if (board->piece_count[opp] <= 1) {
    if (!own_man_ahead(board, me, square_file(pawn), rank)) {
      const int start = rank == 5 ? front : pawn;  // the double step counts as one move
      const int tempo = board->side_to_move == opp ? 1 : 0;
      if (distance(their_king, queening) > distance(start, queening) + tempo)
        return PassedUnstoppable;
    }
    const bool rook_pawn_blocked = square_file(my_king) == square_file(pawn) &&
                                   (square_file(pawn) == FileA || square_file(pawn) == FileH);
    if (distance(my_king, queening) <= 1 && distance(my_king, pawn) <= 1 && !rook_pawn_blocked)
      return PassedUnstoppable;
  }
  // The step is a plain move code even onto the last rank.
  const int step = (SquareTo64[pawn] << 6) | SquareTo64[front];
  if (board->cells[front] != CellEmpty || see_move(step, board) < 0) return PassedBlocked;
  return PassedFree;
}

score_t eval_passed_side(const board_t *board, const pawn_info_t &pawn, int me) {
  const int opp = me ^ 1;
  score_t s;
  for (unsigned files = pawn.passed_files[me]; files != 0; files &= files - 1) {
    const int file = FileA + std::countr_zero(files);
    const int rank = BitLast[board->pawn_file_bits[me][file]];
    const int square = ((rank ^ RankMask[me]) << 4) | file;
    const int front = square + PawnMoveInc[me];
    const int base = passed_base(board, me, square, front, rank);
    const int score = base + 20 * distance(board->piece_list[opp][0], front) -
                      5 * distance(board->piece_list[me][0], front);
    s.add(pawn_quad(10, 70, rank), 20 + (score > 0 ? pawn_quad(0, score, rank) : 0));
  }
  return s;
}

// Trapped bishops, blocked centre pawns and rooks shut in by their own king,
// from me's side: squares are named as White sees them and mirrored for Black.
score_t eval_patterns_side(const board_t *board, int me) {
  const int mirror = me == WhiteSide ? 0 : 0xF0;
  auto at = [&](int square) { return board->cells[square ^ mirror]; };
  const int bishop = code_of(KindBishop, me), pawn = code_of(KindPawn, me);
  const int rook = code_of(KindRook, me), king = code_of(KindKing, me);
  const int their_pawn = code_of(KindPawn, me ^ 1);
  score_t s;
  // Bishop caught behind an enemy pawn on the rim
  if ((at(A7) == bishop && at(B6) == their_pawn) || (at(B8) == bishop && at(C7) == their_pawn))
    s.add(-100, -100);
  if ((at(H7) == bishop && at(G6) == their_pawn) || (at(G8) == bishop && at(F7) == their_pawn))
    s.add(-100, -100);
  if (at(A6) == bishop && at(B5) == their_pawn) s.add(-50, -50);
  if (at(H6) == bishop && at(G5) == their_pawn) s.add(-50, -50);
  // Blocked centre pawn locking in its bishop
  if (at(D2) == pawn && at(D3) != CellEmpty && at(C1) == bishop) s.add(-50, 0);
  if (at(E2) == pawn && at(E3) != CellEmpty && at(F1) == bishop) s.add(-50, 0);
  // Rook shut in by its own king
  if ((at(B1) == king || at(C1) == king) && (at(A1) == rook || at(A2) == rook || at(B1) == rook))
    s.add(-50, 0);
  if ((at(F1) == king || at(G1) == king) && (at(H1) == rook || at(H2) == rook || at(G1) == rook))
    s.add(-50, 0);
  // Blocked centre pawn
  if (at(E2) == pawn && at(E3) != CellEmpty) s.add(-10, 0);
  if (at(D2) == pawn && at(D3) != CellEmpty) s.add(-10, 0);
  return s;
}

// Piece-square share of each colour, sign turned to the colour's own side.
void pst_side_values(const psq_table_t &pst, const board_t *board, int64_t values[2][2]) {
  for (int colour = 0; colour < 2; colour++) {
    int64_t sums[2] = {0, 0};
    for (const int *list : {board->piece_list[colour], board->pawn_list[colour]}) {
      for (const int *at = list; *at != NoSquare; at++) {
        const int piece = PieceTo12[board->cells[*at]];
        const int index = SquareTo64[*at];
        sums[Opening] += pst.values[piece][index][StageOpening];
        sums[Endgame] += pst.values[piece][index][StageEndgame];
      }
    }
    const int sign = colour == WhiteSide ? 1 : -1;
    values[colour][Opening] = sign * sums[Opening];
    values[colour][Endgame] = sign * sums[Endgame];
  }
}

// The board's piece-square sums (White's minus Black's, by stage) over the table pst.
void pst_sums_over(const psq_table_t &pst, const board_t *board, int sums[2]) {
  int64_t side[2][2];
  pst_side_values(pst, board, side);
  for (int stage = 0; stage < 2; stage++)
    sums[stage] = static_cast<int>(side[WhiteSide][stage] - side[BlackSide][stage]);
}

// Records one term: each colour's own share and White's resulting sum.
void trace_term(eval_trace_t *trace, int term, const score_t &white, const score_t &black,
                int64_t total_opening, int64_t total_endgame) {
  trace->side[term][WhiteSide][Opening] = white.opening;
  trace->side[term][WhiteSide][Endgame] = white.endgame;
  trace->side[term][BlackSide][Opening] = black.opening;
  trace->side[term][BlackSide][Endgame] = black.endgame;
  trace->total[term][Opening] = total_opening;
  trace->total[term][Endgame] = total_endgame;
}

score_t weighted(const score_t &s, int weight) {
  score_t w;
  w.add(s.opening * weight / 256, s.endgame * weight / 256);
  return w;
}

void trace_static_terms(eval_trace_t *trace, const eval_params_t &params, const board_t *board,
                        const material_info_t &mat, const pawn_info_t &pawn,
                        const int pst_sums[2]) {
  int material[2][2];
  material_side_values(board, params.material, material);
  int64_t pst[2][2];
  pst_side_values(params.pst, board, pst);
  int pawns[2][2];
  pawn_side_values(board, params.pawn_weight, pawns);
  score_t side[2];
  for (int c = 0; c < 2; c++) side[c].add(material[c][Opening], material[c][Endgame]);
  trace_term(trace, EvalMaterial, side[0], side[1], mat.material_opening, mat.material_endgame);
  for (int c = 0; c < 2; c++) side[c] = score_t{pst[c][Opening], pst[c][Endgame]};
  trace_term(trace, EvalPieceSquare, side[0], side[1], pst_sums[Opening], pst_sums[Endgame]);
  for (int c = 0; c < 2; c++) side[c] = score_t{pawns[c][Opening], pawns[c][Endgame]};
  trace_term(trace, EvalPawnStructure, side[0], side[1], pawn.pawn_opening, pawn.pawn_endgame);
}

// Draw scales, final blend, clamp, side to move and tempo (shared by the full
// evaluation and the lazy exit).
int eval_finish(const board_t *board, const material_info_t &mat, const score_t &sum, int phase,
                int draw, int scale[2], int64_t *white_view) {
  int64_t v = blend(sum, phase);
  if ((mat.ending_flags & BishopEndingFlag) != 0 &&
      square_colour(board->piece_list[WhiteSide][1]) !=
          square_colour(board->piece_list[BlackSide][1])) {
    for (int c = 0; c < 2; c++) {
      if (scale[c] == 16) scale[c] = 8;
    }
  }
  if (white_view != nullptr) *white_view = v;
  if (v > draw)
    v = v * scale[WhiteSide] / 16;
  else if (v < draw)
    v = v * scale[BlackSide] / 16;
  v = std::clamp<int64_t>(v, -EvalBound, EvalBound);
  return static_cast<int>(board->side_to_move == WhiteSide ? v : -v);
}

int tempo(const board_t *board, int v, int draw, const int scale[2]) {
  const int me = board->side_to_move;
  if (v > draw) return TempoBonus * scale[me] / 16;
  if (v < draw) return TempoBonus * scale[me ^ 1] / 16;
  return TempoBonus;
}

template <bool Trace>
int eval_impl(eval_context_t *ec, const board_t *board, int alpha, bool lazy, bool in_check,
              eval_trace_t *trace) {
  const eval_params_t &params = *ec->params;
  const int draw = ec->draw_value;
  // Material and piece-square values; a board that carries another table is summed afresh
  material_info_t mat;
  material_get_info(&ec->material, params.material, &mat, board);
  int pst_sums[2] = {board->pst_opening, board->pst_endgame};
  if (board->pst != &params.pst) [[unlikely]]
    pst_sums_over(params.pst, board, pst_sums);
  score_t sum;
  sum.add(int64_t{mat.material_opening} + pst_sums[Opening],
          int64_t{mat.material_endgame} + pst_sums[Endgame]);
  int scale[2] = {mat.draw_scale[WhiteSide], mat.draw_scale[BlackSide]};
  const int phase = mat.game_phase;

  pawn_info_t pawn;
  pawn_get_info(&ec->pawns, params.pawn_weight, &pawn, board);
  if constexpr (Trace) {
    *trace = eval_trace_t{};
    trace->game_phase = phase;
    trace->material_scale[WhiteSide] = mat.draw_scale[WhiteSide];
    trace->material_scale[BlackSide] = mat.draw_scale[BlackSide];
    trace_static_terms(trace, params, board, mat, pawn, pst_sums);
  }

  // Draw tests that can only lower a side's winning chances
  eval_lone_pawn_scales(board, mat, pawn, scale);
  eval_small_ending_scales(board, mat, scale);
  for (int c = 0; c < 2; c++) scale[c] = std::min<int>(scale[c], mat.draw_scale[c]);
  if (scale[WhiteSide] == 0 && scale[BlackSide] == 0) {
    if constexpr (Trace) {
      trace->scale[WhiteSide] = trace->scale[BlackSide] = 0;
      trace->dead_draw = true;
      trace->blended = blend(sum, phase);
      trace->score = draw;
    }
    return draw;
  }

  // Lazy exit: the quick estimate cannot reach alpha even with a margin
  const int64_t quick_white = blend(sum, phase);
  const int64_t quick = board->side_to_move == WhiteSide ? quick_white : -quick_white;
  if (lazy && !in_check && board->piece_count[WhiteSide] >= 3 &&
      board->piece_count[BlackSide] >= 3 && quick + ec->last_gap + params.lazy_margin <= alpha) {
    const int v = eval_finish(board, mat, sum, phase, draw, scale, nullptr);
    return v + tempo(board, v, draw, scale);
  }

  // Pieces and mobility
  const score_t pieces_w = eval_pieces_side(board, mat, pawn, WhiteSide);
  const score_t pieces_b = eval_pieces_side(board, mat, pawn, BlackSide);
  const int64_t piece_opening =
      (pieces_w.opening - pieces_b.opening) * params.activity_weight / 256;
  const int64_t piece_endgame =
      (pieces_w.endgame - pieces_b.endgame) * params.activity_weight / 256;

  // King shelter, pawn storm and king attack (opening only)
  int64_t shelter[2] = {0, 0};
  int64_t attack[2] = {0, 0};
  for (int c = 0; c < 2; c++) {
    if ((mat.side_flags[c] & KingDangerFlag) == 0) continue;
    shelter[c] = eval_king_shelter(params, board, c);
    attack[c] = eval_king_attack(params, board, c);
  }
  const int64_t king_opening =
      (shelter[WhiteSide] + attack[WhiteSide]) - (shelter[BlackSide] + attack[BlackSide]);

  // Passed pawns
  const score_t passed_w = eval_passed_side(board, pawn, WhiteSide);
  const score_t passed_b = eval_passed_side(board, pawn, BlackSide);
  const int64_t passed_opening = (passed_w.opening - passed_b.opening) * params.passed_weight / 256;
  const int64_t passed_endgame = (passed_w.endgame - passed_b.endgame) * params.passed_weight / 256;

  // Patterns
  const score_t patterns_w = eval_patterns_side(board, WhiteSide);
  const score_t patterns_b = eval_patterns_side(board, BlackSide);

  sum.add(int64_t{pawn.pawn_opening} + piece_opening + king_opening + passed_opening,
          int64_t{pawn.pawn_endgame} + piece_endgame + passed_endgame);
  sum.add(patterns_w.opening - patterns_b.opening, patterns_w.endgame - patterns_b.endgame);

  int64_t white_view = 0;
  const int v = eval_finish(board, mat, sum, phase, draw, scale, &white_view);
  ec->last_gap = static_cast<int>(std::min<int64_t>(std::abs(v - quick), INT32_MAX));
  const int result = v + tempo(board, v, draw, scale);

  if constexpr (Trace) {
    trace_term(trace, EvalPieces, weighted(pieces_w, params.activity_weight),
               weighted(pieces_b, params.activity_weight), piece_opening, piece_endgame);
    trace_term(trace, EvalKingShelter, score_t{shelter[WhiteSide], 0},
               score_t{shelter[BlackSide], 0}, shelter[WhiteSide] - shelter[BlackSide], 0);
    trace_term(trace, EvalKingAttack, score_t{attack[WhiteSide], 0}, score_t{attack[BlackSide], 0},
               attack[WhiteSide] - attack[BlackSide], 0);
    trace_term(trace, EvalPassedPawns, weighted(passed_w, params.passed_weight),
               weighted(passed_b, params.passed_weight), passed_opening, passed_endgame);
    trace_term(trace, EvalPatterns, patterns_w, patterns_b, patterns_w.opening - patterns_b.opening,
               patterns_w.endgame - patterns_b.endgame);
    trace->scale[WhiteSide] = scale[WhiteSide];
    trace->scale[BlackSide] = scale[BlackSide];
    trace->blended = white_view;
    trace->score = result;
  }
  return result;
}

}  // namespace

void eval_context_clear(eval_context_t *ec, int draw_value) {
  pawn_clear(&ec->pawns);
  material_clear(&ec->material);
  ec->last_gap = 0;
  ec->draw_value = draw_value;
}

void eval_context_use(eval_context_t *ec, const eval_params_t *params) {
  if (ec->params == params) return;
  pawn_clear(&ec->pawns);
  material_clear(&ec->material);
  ec->params = params;
}

int eval(eval_context_t *ec, const board_t *board, int alpha, bool lazy, bool in_check) {
  return eval_impl<false>(ec, board, alpha, lazy, in_check, nullptr);
}

int eval_trace(eval_context_t *ec, const board_t *board, eval_trace_t *trace) {
  const int gap = ec->last_gap;
  const int result = eval_impl<true>(ec, board, -ValueLimit, false, false, trace);
  ec->last_gap = gap;
  return result;
}

void collect_normalised_squares(int *squares, const board_t *board, int colour) {
  const int opp = colour ^ 1;
  const bool flip_files = square_file(board->pawn_list[colour][0]) >= FileE;
  int count = 0;
  for (const int side : {colour, opp}) {
    for (const int *at = board->piece_list[side]; *at != NoSquare; at++) squares[count++] = *at;
    for (const int *at = board->pawn_list[side]; *at != NoSquare; at++) squares[count++] = *at;
  }
  for (int i = 0; i < count; i++) {
    int square = squares[i];
    if (flip_files) square = (square & 0xF0) | (15 - square_file(square));
    if (colour == BlackSide) square = ((15 - square_rank(square)) << 4) | square_file(square);
    squares[i] = square;
  }
  squares[count] = 0;
}

// Storm units of the most advanced enemy pawn on a file, by its rank index in
// its own relative ranks: 1 on its fourth rank, 3 on the fifth, 6 on the sixth.
static constexpr int StormUnits[16] = {0, 0, 0, 0, 0, 0, 0, 1, 3, 6, 0, 0, 0, 0, 0, 0};

int king_shelter_storm(const eval_params_t &params, const board_t *board, int square, int colour) {
  const int opp = colour ^ 1;
  const int king_file = square_file(square);
  const int ahead = BitGE[relative_rank(square, colour)];
  int shelter = 0;
  int storm = 0;
  for (int file = king_file - 1; file <= king_file + 1; file++) {
    if (file < FileA || file > FileH) continue;
    // The nearest own pawn at or ahead of the king: 0 on the second rank .. 36 for none.
    const int gap = 11 - BitFirst[board->pawn_file_bits[colour][file] & ahead];
    const int cost = 36 - gap * gap;
    shelter += file == king_file ? 2 * cost : cost;
    // The most advanced enemy pawn, in its own relative ranks.
    storm += StormUnits[BitLast[board->pawn_file_bits[opp][file]]] * params.storm_weight;
  }
  if (shelter == 0) shelter = 11;
  return shelter + storm;
}

static void emit_row(void (*emit)(const char *), const char *name, const int64_t side[2][2],
                     const int64_t total[2]) {
  char line[160];
  std::snprintf(line, sizeof line,
                "%-22s | %6" PRId64 " %6" PRId64 " | %6" PRId64 " %6" PRId64 " | %6" PRId64
                " %6" PRId64,
                name, side[WhiteSide][Opening], side[WhiteSide][Endgame], side[BlackSide][Opening],
                side[BlackSide][Endgame], total[Opening], total[Endgame]);
  emit(line);
}

void eval_report(eval_context_t *ec, const board_t *board, void (*emit)(const char *line)) {
  static const char *const TermNames[EvalTermCount] = {"Material",
                                                       "Piece-square",
                                                       "Pawn structure",
                                                       "Pieces and mobility",
                                                       "King shelter and storm",
                                                       "King attack",
                                                       "Passed pawns",
                                                       "Patterns"};
  eval_trace_t trace;
  const int score = eval_trace(ec, board, &trace);
  char line[160];
  emit("Term                   |     White     |     Black     |     Total");
  emit("                       |   Open    End |   Open    End |   Open    End");
  emit("-----------------------+---------------+---------------+--------------");
  int64_t sum[2] = {0, 0};
  for (int term = 0; term < EvalTermCount; term++) {
    emit_row(emit, TermNames[term], trace.side[term], trace.total[term]);
    sum[Opening] += trace.total[term][Opening];
    sum[Endgame] += trace.total[term][Endgame];
  }
  emit("-----------------------+---------------+---------------+--------------");
  std::snprintf(line, sizeof line, "%-22s |               |               | %6" PRId64 " %6" PRId64,
                "Sum", sum[Opening], sum[Endgame]);
  emit(line);
  std::snprintf(line, sizeof line, "Game phase: %d (0 = opening, 256 = endgame)", trace.game_phase);
  emit(line);
  std::snprintf(line, sizeof line, "Tapered score: %" PRId64 " (White's side, before draw scaling)",
                trace.blended);
  emit(line);
  std::snprintf(line, sizeof line, "Draw scales: White %d/16, Black %d/16 (material: %d/16, %d/16)",
                trace.scale[WhiteSide], trace.scale[BlackSide], trace.material_scale[WhiteSide],
                trace.material_scale[BlackSide]);
  emit(line);
  if (trace.dead_draw) emit("Dead draw: neither side has winning material");
  std::snprintf(line, sizeof line, "Final evaluation: %d (%s)", score,
                board->side_to_move == WhiteSide ? "white" : "black");
  emit(line);
}
