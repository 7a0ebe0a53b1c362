/*
 * Recomputes a board's derived data from its cells and compares it with the stored values, giving
 * a googletest failure for the first mismatch. board_is_consistent runs five checks in a fixed
 * order and stops at the first that fails. The order matters: once the cell check has passed,
 * later checks can use the men on the board as table indexes, and the castling check can take the
 * first entry of a piece list as the king. The board is read through a const reference and left
 * unchanged.
 */
#include "tests/support/board_check.h"

#include "position/hash.h"
#include "position/rank_bits.h"
#include "position/value.h"

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// Goes from cells to lists: a man on the board must be found in his list at the slot his
// list_index names. check_lists goes the other way, from list entries back to cells.
static AssertionResult check_cells(const board_t &board) {
  for (int sq = 0; sq < 256; sq++) {
    const int cell = board.cells[sq];
    // The 256 cells include a border around the playing squares. A border cell that lost its
    // CellBorder mark fails here, before the tests meant for playing squares.
    if (!square_is_ok(sq)) {
      if (cell != CellBorder)
        return AssertionFailure() << "off-board cell " << sq << " holds " << cell;
      continue;
    }
    if (cell != CellEmpty && !piece_is_ok(cell))
      return AssertionFailure() << "cell " << sq << " holds " << cell;
    if (cell == CellEmpty) {
      // An empty square must have -1, so an index left behind by a man who moved away or was
      // captured is caught.
      if (board.list_index[sq] != -1)
        return AssertionFailure() << "list_index of empty square " << sq;
      continue;
    }
    const int colour = piece_colour(cell);
    const int index = board.list_index[sq];
    const int *list = piece_is_pawn(cell) ? board.pawn_list[colour] : board.piece_list[colour];
    const int count = piece_is_pawn(cell) ? board.pawn_count[colour] : board.piece_count[colour];
    // The range tests come first so that list[index] is read only for an index from 0 to count -
    // 1. With a count of 3, an index of 3 fails without the list being read.
    if (index < 0 || index >= count || list[index] != sq)
      return AssertionFailure() << "man on " << sq << " not at its list_index " << index;
  }
  return AssertionSuccess();
}

static AssertionResult check_lists(const board_t &board) {
  for (int colour = WhiteSide; colour <= BlackSide; colour++) {
    const int *pieces = board.piece_list[colour];
    const int *pawns = board.pawn_list[colour];
    // The counts are checked before they serve as indexes below. The lower bound is 1 because the
    // king is in this list; pawns have their own list and may be down to 0.
    if (board.piece_count[colour] < 1 || board.piece_count[colour] > 16)
      return AssertionFailure() << "piece_count " << board.piece_count[colour];
    if (board.pawn_count[colour] < 0 || board.pawn_count[colour] > 8)
      return AssertionFailure() << "pawn_count " << board.pawn_count[colour];
    // The slot just after the last entry must hold NoSquare, so code can walk a list without its
    // count. With 16 pieces this reads slot 16, so the list needs room for 17 entries.
    if (pieces[board.piece_count[colour]] != NoSquare ||
        pawns[board.pawn_count[colour]] != NoSquare)
      return AssertionFailure() << "list terminator";
    if (board.cells[pieces[0]] != (KingBit | colour_bit(colour)))
      return AssertionFailure() << "piece_list[" << colour << "][0] is not the king";
    for (int i = 0; i < board.piece_count[colour]; i++) {
      const int piece = board.cells[pieces[i]];
      if (!piece_is_colour(piece, colour) || piece_is_pawn(piece))
        return AssertionFailure() << "piece_list entry " << i;
      // Entries after the king must not rise in PieceOrder; equal kinds may follow each other.
      // Starting at i = 2 leaves the king in slot 0 out of the comparison.
      if (i > 1 && PieceOrder[piece] > PieceOrder[board.cells[pieces[i - 1]]])
        return AssertionFailure() << "piece_list kind order at " << i;
    }
    for (int i = 0; i < board.pawn_count[colour]; i++) {
      if (board.cells[pawns[i]] != PawnMake[colour])
        return AssertionFailure() << "pawn_list entry " << i;
    }
  }
  return AssertionSuccess();
}

// Tallies the men in one pass over the 64 playing squares, then compares the totals. The tallies
// start at zero, so a stored count for a man no longer on the board also fails.
static AssertionResult check_counts(const board_t &board) {
  int count12[PieceNb] = {};
  int material[ColourNb] = {};
  int bits[ColourNb][16] = {};
  int total = 0;
  for (const int sq : SquareFrom64) {
    const int piece = board.cells[sq];
    if (piece == CellEmpty) continue;
    const int colour = piece_colour(piece);
    total++;
    count12[PieceTo12[piece]]++;
    // Kings count in total and count12 but not in the material sum, so material_sum must leave
    // them out as well.
    if (!piece_is_king(piece)) material[colour] += ValuePiece[piece];
    // The rank is XORed with the colour's RankMask and then counted from Rank1, so a masked rank
    // equal to Rank1 sets bit 0 and the next one bit 1. Pawns on one file share one word.
    if (piece_is_pawn(piece))
      bits[colour][square_file(sq)] |= 1 << ((square_rank(sq) ^ RankMask[colour]) - Rank1);
  }
  if (total != board.total_pieces)
    return AssertionFailure() << "total_pieces " << board.total_pieces << " vs " << total;
  for (int i = 0; i < PieceNb; i++) {
    if (count12[i] != board.piece12_count[i])
      return AssertionFailure() << "piece12_count[" << i << "]";
  }
  for (int colour = WhiteSide; colour <= BlackSide; colour++) {
    if (material[colour] != board.material_sum[colour])
      return AssertionFailure() << "material_sum[" << colour << "]";
    // All 16 slots are compared, including those no pawn's file maps to, so a stray bit outside
    // the real files fails too.
    for (int file = 0; file < 16; file++) {
      if (bits[colour][file] != board.pawn_file_bits[colour][file])
        return AssertionFailure() << "pawn_file_bits[" << colour << "][" << file << "]";
    }
  }
  return AssertionSuccess();
}

// Compares the stored sums and keys with full recomputations. The match must be exact, since a
// single missed update would leave a lasting difference.
static AssertionResult check_sums_and_keys(const board_t &board) {
  if (board.pst_opening != board_opening(&board)) return AssertionFailure() << "pst_opening";
  if (board.pst_endgame != board_endgame(&board)) return AssertionFailure() << "pst_endgame";
  if (board.position_key != hash_key(&board)) return AssertionFailure() << "position_key";
  if (board.pawn_structure_key != hash_pawn_key(&board))
    return AssertionFailure() << "pawn_structure_key";
  if (board.material_mix_key != hash_material_key(&board))
    return AssertionFailure() << "material_mix_key";
  // A top equal to KeyStackSize passes: it stands for a full stack.
  if (board.key_stack_top < 0 || board.key_stack_top > KeyStackSize)
    return AssertionFailure() << "key_stack_top";
  return AssertionSuccess();
}

// Each right held has its king and rook in place and a path to the g/f or c/d files.
static AssertionResult check_castling(const board_t &board) {
  for (int index = 0; index < CastleRightNb; index++) {
    // A right that is not held is skipped, so its path and rook square may hold anything.
    if ((board.castle_flags & (1 << index)) == 0) continue;
    // Rights come in pairs by colour, short side first: index 3 gives colour 1 and the long side,
    // index 2 colour 1 and the short side.
    const int colour = index / 2;
    const bool long_side = index % 2 != 0;
    const castle_path_t &path = board.castle_path[index];
    const int rank = colour == WhiteSide ? Rank1 : Rank8;
    if (path.king_from != board.piece_list[colour][0] || square_rank(path.king_from) != rank)
      return AssertionFailure() << "castling right " << index << ": king not in place";
    // The rook is only required to stand on the proper side of the king, not in a corner, so
    // Chess960 starting squares pass. Long-side rooks have the smaller square number.
    if (path.rook_from != board.castle_rook[index] || square_rank(path.rook_from) != rank ||
        board.cells[path.rook_from] != (RookBit | colour_bit(colour)) ||
        (long_side ? path.rook_from > path.king_from : path.rook_from < path.king_from))
      return AssertionFailure() << "castling right " << index << ": rook not in place";
    // The destinations do not depend on where king and rook start: files C and D for the long
    // side, G and F for the short.
    if (path.king_to != square_make(long_side ? FileC : FileG, rank) ||
        path.rook_to != square_make(long_side ? FileD : FileF, rank))
      return AssertionFailure() << "castling right " << index << ": destinations";
  }
  return AssertionSuccess();
}

AssertionResult board_is_consistent(const board_t &board) {
  for (auto check : {check_cells, check_lists, check_counts, check_sums_and_keys, check_castling}) {
    AssertionResult result = check(board);
    // The failing result is returned as it is, so its message reaches the test output.
    if (!result) return result;
  }
  return AssertionSuccess();
}
