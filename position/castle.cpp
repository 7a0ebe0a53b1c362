/*
 * Turns the castling rights a board claims into one path record per right and a mask per square of
 * the rights kept. castle_init drops a right whose king or rook is misplaced before building
 * anything for it, so dropped and unheld rights keep a zeroed path. board_is_chess960 reads those
 * paths and therefore needs castle_init to have run first.
 */
#include "position/castle.h"

#include "position/piece.h"

static constexpr int ColourRights[ColourNb] = {CastleWhiteShort | CastleWhiteLong,
                                               CastleBlackShort | CastleBlackLong};

// The right's king and rook stand in place: both on the first rank, the rook on its side.
static bool right_in_place(const board_t *board, int index) {
  const int colour = index >> 1;
  const int king = board->piece_list[colour][0];
  const int rook = board->castle_rook[index];
  const int rank = castle_rank(colour);
  // The rook square is validated before its rank is taken or cells is indexed with it.
  if (square_rank(king) != rank || !square_is_ok(rook) || square_rank(rook) != rank) return false;
  if (board->cells[rook] != (RookBit | colour_bit(colour))) return false;
  return (index & 1) != 0 ? rook < king : rook > king;
}

// Appends the squares from a to b, both included, that are not skip_a or skip_b and not yet
// listed.
static void add_span(uint8_t list[8], int a, int b, int skip_a, int skip_b) {
  const int low = a < b ? a : b;
  const int high = a < b ? b : a;
  for (int sq = low; sq <= high; sq++) {
    if (sq == skip_a || sq == skip_b) continue;
    // Zero ends the list, so it must arrive zeroed. The spans share one rank and skip the king's
    // and rook's own squares, leaving six entries at most and room for the end mark.
    int n = 0;
    while (list[n] != 0 && list[n] != sq) n++;
    if (list[n] == 0) list[n] = static_cast<uint8_t>(sq);
  }
}

static void init_path(board_t *board, int index) {
  castle_path_t &path = board->castle_path[index];
  const int colour = index >> 1;
  const bool long_side = (index & 1) != 0;
  const int rank = castle_rank(colour);
  const int king_from = board->piece_list[colour][0];
  const int rook_from = board->castle_rook[index];
  const int king_to = square_make(long_side ? FileC : FileG, rank);
  const int rook_to = square_make(long_side ? FileD : FileF, rank);
  path.king_from = static_cast<uint8_t>(king_from);
  path.king_to = static_cast<uint8_t>(king_to);
  path.rook_from = static_cast<uint8_t>(rook_from);
  path.rook_to = static_cast<uint8_t>(rook_to);
  add_span(path.empty, king_from, king_to, king_from, rook_from);
  // With king e1 and rook a1, the first span lists c1 and d1; this one adds only b1.
  add_span(path.empty, rook_from, rook_to, king_from, rook_from);
  int n = 0;
  const int step = king_to > king_from ? 1 : -1;
  // Without this test, a king already on its destination would start the loop beyond king_to and
  // step away from it.
  if (king_to != king_from) {
    for (int sq = king_from + step; sq != king_to; sq += step) {
      path.passed[n++] = static_cast<uint8_t>(sq);
    }
  }
}

void castle_init(board_t *board) {
  for (uint8_t &keep : board->castle_keep) keep = 15;
  for (int index = 0; index < CastleRightNb; index++) {
    board->castle_path[index] = castle_path_t{};
    const int bit = 1 << index;
    if ((board->castle_flags & bit) == 0) continue;
    if (!right_in_place(board, index)) {
      board->castle_flags &= ~bit;
      continue;
    }
    init_path(board, index);
    const int colour = index >> 1;
    // The king's square clears both rights of its colour, a rook's square just its own: for index
    // 1 the rook's mask becomes 15 & ~2 = 13.
    board->castle_keep[board->piece_list[colour][0]] &= ~ColourRights[colour];
    board->castle_keep[board->castle_rook[index]] &= ~bit;
  }
}

bool board_is_chess960(const board_t *board) {
  static constexpr int StandardKing[CastleRightNb] = {E1, E1, E8, E8};
  static constexpr int StandardRook[CastleRightNb] = {H1, A1, H8, A8};
  for (int index = 0; index < CastleRightNb; index++) {
    if ((board->castle_flags & (1 << index)) == 0) continue;
    const castle_path_t &path = board->castle_path[index];
    if (path.king_from != StandardKing[index] || path.rook_from != StandardRook[index]) return true;
  }
  return false;
}
