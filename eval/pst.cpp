/*
 * Builds the opening and endgame piece-square values from the evaluation settings. For each White
 * piece, small file and rank profiles or a full alternative set are summed square by square, then
 * the sums are scaled by a fixed-point weight. Black's values are derived last from the finished
 * White ones. The table must be zeroed first because every term is added to what is already there,
 * and the mirroring must follow all White work, or Black would copy incomplete values.
 */
#include "eval/pst.h"

#include <initializer_list>

#include "eval/weight.h"

// Profiles by file or rank, 0 = file a / rank 1 from White's side.
static constexpr int CentreProfile[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
// Indexed by both file and rank in the standard knight set, so a corner collects the -4 twice.
static constexpr int KnightProfile[8] = {-4, -2, 0, 1, 1, 0, -2, -4};
static constexpr int KnightRankBonus[8] = {-2, -1, 0, 1, 2, 3, 2, 1};
static constexpr int RookFileProfile[8] = {-2, -1, 0, 1, 1, 0, -1, -2};
static constexpr int KingFileProfile[8] = {3, 4, 2, 0, 0, 2, 4, 3};
// Falls with each rank the king advances, so its opening value is best at home.
static constexpr int KingRankProfile[8] = {1, 0, -2, -3, -4, -5, -6, -7};

// The alternative sets, by 64-index (a1 first, rank 1 on the first row).
static constexpr int AltPawnOpening[64] = {
    0,   0,  0, 0,  0,  0, 0,  0,    //
    -10, -4, 0, -5, -5, 0, -4, -10,  //
    -10, -4, 0, 8,  5,  0, -4, -10,  //
    -10, -4, 0, 16, 12, 0, -4, -10,  //
    -10, -4, 0, 16, 12, 0, -4, -10,  //
    -10, -4, 0, 16, 12, 0, -4, -10,  //
    -10, -4, 0, 16, 12, 0, -4, -10,  //
    0,   0,  0, 0,  0,  0, 0,  0,    //
};
static constexpr int AltPawnEndgame[64] = {
    0,  0,  0, 0, 0, 0, 0,  0,   //
    -5, -2, 0, 0, 0, 0, -2, -5,  //
    -5, -2, 0, 3, 3, 0, -2, -5,  //
    -5, -2, 1, 7, 7, 1, -2, -5,  //
    -5, -2, 1, 7, 7, 1, -2, -5,  //
    -5, -2, 1, 7, 7, 1, -2, -5,  //
    -5, -2, 1, 7, 7, 1, -2, -5,  //
    0,  0,  0, 0, 0, 0, 0,  -5,  //
};
// One set serves both stages; only the corner penalty in init_knight makes them differ.
static constexpr int AltKnight[64] = {
    -20, 0,   -10, -10, -10, -10, -10, -20,  //
    -10, 0,   0,   3,   3,   0,   0,   -10,  //
    -10, 0,   5,   5,   5,   5,   0,   -10,  //
    -10, 0,   5,   10,  10,  5,   0,   -10,  //
    -10, 0,   5,   10,  10,  5,   0,   -10,  //
    -10, 0,   5,   5,   5,   5,   0,   -10,  //
    -10, 0,   0,   3,   3,   0,   0,   -10,  //
    -20, -10, -10, -10, -10, -10, -10, -20,  //
};
static constexpr int AltBishop[64] = {
    -2, -2, -2, -2, -2, -2, -2, -2,  //
    -2, 8,  5,  5,  5,  5,  8,  -2,  //
    -2, 3,  3,  5,  5,  3,  3,  -2,  //
    -2, 2,  5,  4,  4,  5,  2,  -2,  //
    -2, 2,  5,  4,  4,  5,  2,  -2,  //
    -2, 3,  3,  5,  5,  3,  3,  -2,  //
    -2, 8,  5,  5,  5,  5,  8,  -2,  //
    -2, -2, -2, -2, -2, -2, -2, -2,  //
};

// Squares count along the ranks from a1 = 0, so a8 is 7 * 8 = 56 and h8 is 56 + 7 = 63.
static constexpr int A8 = 56, H8 = 63;

static int file_of(int sq) { return sq % 8; }
static int rank_of(int sq) { return sq / 8; }

namespace {

// The table being built.
using pst_values_t = int16_t[PieceNb][64][StageNb];

void add(pst_values_t &pst, int piece12, int sq, int stage, int value) {
  // Accumulates rather than assigns, so several terms can be layered on one square. The sum is
  // computed as int and narrowed back to 16 bits.
  pst[piece12][sq][stage] = static_cast<int16_t>(pst[piece12][sq][stage] + value);
}

// Multiplies by weight / 256, truncating toward zero, after every addition is done.
void scale(pst_values_t &pst, int piece12, int stage, int weight) {
  // Division truncates toward zero, so mirrored signs round alike: at weight 128, 15 becomes 7 and
  // -15 becomes -7. A second call for the same piece and stage would weight the values twice.
  for (auto &square : pst[piece12])
    square[stage] = static_cast<int16_t>(square[stage] * weight / 256);
}

void init_pawn(pst_values_t &pst, bool alternative, int weight) {
  for (int sq = 0; sq < 64; sq++) {
    if (alternative) {
      add(pst, WhitePawn12, sq, StageOpening, AltPawnOpening[sq]);
      add(pst, WhitePawn12, sq, StageEndgame, AltPawnEndgame[sq]);
    } else {
      // The standard set gives pawns no endgame value. A pawn on e4 gets 1 * 5 here plus 20 below,
      // 25 before weighting; on a4 it gets -15.
      add(pst, WhitePawn12, sq, StageOpening, CentreProfile[file_of(sq)] * 5);
    }
  }
  if (!alternative) {
    constexpr int D3 = 19, E3 = 20, D4 = 27, E4 = 28, D5 = 35, E5 = 36;
    for (const int sq : {D3, E3}) add(pst, WhitePawn12, sq, StageOpening, 10);
    for (const int sq : {D4, E4}) add(pst, WhitePawn12, sq, StageOpening, 20);
    for (const int sq : {D5, E5}) add(pst, WhitePawn12, sq, StageOpening, 10);
  }
  scale(pst, WhitePawn12, StageOpening, weight);
  scale(pst, WhitePawn12, StageEndgame, weight);
}

void init_knight(pst_values_t &pst, bool alternative, int weight) {
  for (int sq = 0; sq < 64; sq++) {
    if (alternative) {
      add(pst, WhiteKnight12, sq, StageOpening, AltKnight[sq]);
      add(pst, WhiteKnight12, sq, StageEndgame, AltKnight[sq]);
    } else {
      // On d5 the centre term is (1 + 1) * 5 = 10 for both stages, and the rank bonus of 2 * 5
      // lifts the opening to 20. On a1 the results are -50 and -40.
      const int centre = (KnightProfile[file_of(sq)] + KnightProfile[rank_of(sq)]) * 5;
      add(pst, WhiteKnight12, sq, StageOpening, centre);
      add(pst, WhiteKnight12, sq, StageEndgame, centre);
      add(pst, WhiteKnight12, sq, StageOpening, KnightRankBonus[rank_of(sq)] * 5);
    }
  }
  // A knight in a far corner is trapped.
  add(pst, WhiteKnight12, A8, StageOpening, -100);
  // The corner penalty goes on top of either set and before scaling, so the activity weight
  // applies to it as well. With the alternative set h8 comes to -20 - 100 = -120.
  add(pst, WhiteKnight12, H8, StageOpening, -100);
  scale(pst, WhiteKnight12, StageOpening, weight);
  scale(pst, WhiteKnight12, StageEndgame, weight);
}

void init_bishop(pst_values_t &pst, bool alternative, int weight) {
  if (alternative) {  // these values ignore the activity weight
    for (int sq = 0; sq < 64; sq++) {
      add(pst, WhiteBishop12, sq, StageOpening, AltBishop[sq]);
      add(pst, WhiteBishop12, sq, StageEndgame, AltBishop[sq]);
    }
    // Returning here skips both scale calls below.
    return;
  }
  for (int sq = 0; sq < 64; sq++) {
    // On c1 the profiles give 0 - 3 = -3, so the opening is -6 - 10 = -16 with the back-rank
    // penalty and the endgame is -9.
    const int centre = CentreProfile[file_of(sq)] + CentreProfile[rank_of(sq)];
    add(pst, WhiteBishop12, sq, StageOpening, centre * 2);
    add(pst, WhiteBishop12, sq, StageEndgame, centre * 3);
    if (rank_of(sq) == 0) add(pst, WhiteBishop12, sq, StageOpening, -10);
    // The two long diagonals.
    if (file_of(sq) == rank_of(sq) || file_of(sq) + rank_of(sq) == 7)
      add(pst, WhiteBishop12, sq, StageOpening, 4);
  }
  scale(pst, WhiteBishop12, StageOpening, weight);
  scale(pst, WhiteBishop12, StageEndgame, weight);
}

// Rooks are judged by file alone and only in the opening, from -6 on the a-file to 3 on the
// d-file; their endgame values stay zero.
void init_rook(pst_values_t &pst, int weight) {
  for (int sq = 0; sq < 64; sq++)
    add(pst, WhiteRook12, sq, StageOpening, RookFileProfile[file_of(sq)] * 3);
  scale(pst, WhiteRook12, StageOpening, weight);
  scale(pst, WhiteRook12, StageEndgame, weight);
}

void init_queen(pst_values_t &pst, int weight) {
  for (int sq = 0; sq < 64; sq++) {
    // Centralisation counts only in the endgame, from -24 in a corner to 8 on d4. The opening
    // knows just the back-rank penalty.
    add(pst, WhiteQueen12, sq, StageEndgame,
        (CentreProfile[file_of(sq)] + CentreProfile[rank_of(sq)]) * 4);
    if (rank_of(sq) == 0) add(pst, WhiteQueen12, sq, StageOpening, -5);
  }
  scale(pst, WhiteQueen12, StageOpening, weight);
  scale(pst, WhiteQueen12, StageEndgame, weight);
}

// The king's opening half (shelter on the back rank) is never scaled.
void init_king(pst_values_t &pst, int weight) {
  for (int sq = 0; sq < 64; sq++) {
    // The two stages pull in opposite directions: g1 is worth 40 + 10 = 50 in the opening but (-1
    // - 3) * 12 = -48 in the endgame, while e4 gives -30 and 24.
    add(pst, WhiteKing12, sq, StageEndgame,
        (CentreProfile[file_of(sq)] + CentreProfile[rank_of(sq)]) * 12);
    add(pst, WhiteKing12, sq, StageOpening, KingFileProfile[file_of(sq)] * 10);
    add(pst, WhiteKing12, sq, StageOpening, KingRankProfile[rank_of(sq)] * 10);
  }
  scale(pst, WhiteKing12, StageEndgame, weight);
}

// Each Black table is the negated, rank-mirrored White one.
void mirror_black(pst_values_t &pst) {
  // Relies on White pieces having even indices with the matching Black piece right after.
  for (int white = 0; white < PieceNb; white += 2) {
    for (int sq = 0; sq < 64; sq++) {
      for (int stage = 0; stage < StageNb; stage++) {
        // XOR with 56 flips the rank and keeps the file, so Black's e5 (36) reads White's e4 (28).
        // The negation makes all values count from White's point of view.
        pst[white + 1][sq][stage] = static_cast<int16_t>(-pst[white][sq ^ 56][stage]);
      }
    }
  }
}

}  // namespace

void pst_build(psq_table_t *table, const eval_settings_t &settings) {
  // Fixed-point weights, 256 meaning unchanged (clamped: no setting can overflow the products).
  const int activity = weight_from_percent(settings.piece_activity);
  // Pawns follow the pawn-structure setting, whereas the other pieces follow piece activity.
  const int pawn_structure = weight_from_percent(settings.pawn_structure);
  pst_values_t &pst = table->values;
  // Clears what an earlier build may have left, so the same table can be rebuilt with new
  // settings.
  for (auto &piece : pst)
    for (auto &square : piece)
      for (auto &value : square) value = 0;
  init_pawn(pst, settings.alt_pawn_table, pawn_structure);
  init_knight(pst, settings.alt_knight_table, activity);
  init_bishop(pst, settings.alt_bishop_table, activity);
  init_rook(pst, activity);
  init_queen(pst, activity);
  init_king(pst, activity);
  mirror_black(pst);
}
