/*
 * Builds the position record and recomputes everything that is derived from its cells. A caller
 * starts with board_clear, sets the men and the state fields, and then calls board_init_list,
 * which fills lists, counts and sums, settles the castling rights and computes the keys last. The
 * steps depend on one another: the lists must exist before the piece-square sums are taken, and
 * the rights must be settled before the position is hashed. Men that break the rules of the record
 * end the program through illegal_position.
 */
#include "position/board.h"

#include <cstdio>
#include <cstring>

#include "position/castle.h"
#include "position/hash.h"
#include "position/psq_table.h"
#include "position/rank_bits.h"
#include "position/value.h"
#include "util/util.h"

// Leaves the lists, counts, sums and keys untouched, so the board is not usable until
// board_init_list has run.
void board_clear(board_t *board) {
  for (int &cell : board->cells) cell = CellBorder;
  for (const int sq : SquareFrom64) board->cells[sq] = CellEmpty;
  board->side_to_move = BlackSide;
  board->castle_flags = 0;
  board->castle_rook[castle_index(WhiteSide, false)] = H1;
  board->castle_rook[castle_index(WhiteSide, true)] = A1;
  board->castle_rook[castle_index(BlackSide, false)] = H8;
  board->castle_rook[castle_index(BlackSide, true)] = A8;
  board->ep_target = NoSquare;
  board->reversible_plies = 0;
  board->fullmove = 1;
  // The sums are read through this pointer, so it must name a table even before board_set_pst
  // supplies another.
  board->pst = &PsqNone;
}

// Copies the whole key history too. The piece-square table is shared, since only its pointer is
// copied, and the two boards must not overlap.
void board_copy(board_t *dst, const board_t *src) { std::memcpy(dst, src, sizeof(board_t)); }

[[noreturn]] static void illegal_position() { my_fatal("board_init_list(): illegal position\n"); }

// Stable insertion sort of piece_list[colour] by descending kind: king, queens, rooks,
// bishops, knights, each kind in scan order.
static void sort_piece_list(board_t *board, int colour) {
  int *list = board->piece_list[colour];
  for (int i = 1; i < board->piece_count[colour]; i++) {
    const int sq = list[i];
    const int order = PieceOrder[board->cells[sq]];
    int j = i;
    // The strict comparison leaves equal kinds in scan order, so rooks found as a1, h1 stay that
    // way. Each man shifted gets his new list_index at once.
    for (; j > 0 && order > PieceOrder[board->cells[list[j - 1]]]; j--) {
      list[j] = list[j - 1];
      board->list_index[list[j]] = j;
    }
    list[j] = sq;
    board->list_index[sq] = j;
  }
}

static void count_man(board_t *board, int piece) {
  board->total_pieces++;
  board->piece12_count[PieceTo12[piece]]++;
  // Kings are counted by kind but add no material; init_pieces reads that kind count straight
  // afterwards.
  if (!piece_is_king(piece)) board->material_sum[piece_colour(piece)] += ValuePiece[piece];
}

static void init_pieces(board_t *board, int colour) {
  int count = 0;
  for (const int sq : SquareFrom64) {
    const int piece = board->cells[sq];
    if (piece == CellEmpty) continue;
    if (!piece_is_ok(piece)) illegal_position();
    if (!piece_is_colour(piece, colour) || piece_is_pawn(piece)) continue;
    // Checked before the write, which keeps slot 16 of the 17 free for the NoSquare marker.
    if (count >= 16) illegal_position();
    board->piece_list[colour][count] = sq;
    board->list_index[sq] = count;
    count++;
    count_man(board, piece);
  }
  // With exactly one king, the sort below is certain to bring him to index 0, where board_king
  // looks for him.
  if (board->piece12_count[PieceTo12[KingBit | colour_bit(colour)]] != 1) illegal_position();
  board->piece_list[colour][count] = NoSquare;
  board->piece_count[colour] = count;
  sort_piece_list(board, colour);
}

static void init_pawns(board_t *board, int colour) {
  int count = 0;
  for (int &bits : board->pawn_file_bits[colour]) bits = 0;
  for (const int sq : SquareFrom64) {
    const int piece = board->cells[sq];
    if (piece != PawnMake[colour]) continue;
    // Eight pawns fill slots 0 to 7, and slot 8 is kept for the end marker.
    if (count >= 8 || SquareIsPromote[sq]) illegal_position();
    board->pawn_list[colour][count] = sq;
    board->list_index[sq] = count;
    count++;
    // RankMask turns Black's ranks round, so a pawn on its own second rank sets the same bit for
    // either colour.
    board->pawn_file_bits[colour][square_file(sq)] |= BitEQ[square_rank(sq) ^ RankMask[colour]];
    count_man(board, piece);
  }
  board->pawn_list[colour][count] = NoSquare;
  board->pawn_count[colour] = count;
  // Needs piece_count, so init_pieces must have run for this colour. A king, eight knights and
  // eight pawns pass both single limits but make 17 men.
  if (board->pawn_count[colour] + board->piece_count[colour] > 16) illegal_position();
}

void board_init_list(board_t *board) {
  for (int &index : board->list_index) index = -1;
  board->total_pieces = 0;
  for (int &count : board->piece12_count) count = 0;

  for (int colour = WhiteSide; colour <= BlackSide; colour++) {
    board->material_sum[colour] = 0;
    init_pieces(board, colour);
    init_pawns(board, colour);
  }

  // Can drop rights, so it must come before the keys, which have to match the rights that remain.
  castle_init(board);
  board->last_capture_square = NoSquare;
  board->pst_opening = board_opening(board);
  board->pst_endgame = board_endgame(board);

  // The plies before a set-up position are unknown: zero keys stand in for them so that the
  // history always covers the fifty-move window.
  if (board->reversible_plies < 0) board->reversible_plies = 0;
  if (board->reversible_plies > FenHalfmoveMax) board->reversible_plies = FenHalfmoveMax;
  for (int i = 0; i < board->reversible_plies; i++) board->key_stack[i] = 0;
  board->key_stack_top = board->reversible_plies;

  board->position_key = hash_key(board);
  board->pawn_structure_key = hash_pawn_key(board);
  board->material_mix_key = hash_material_key(board);
}

// Adds both colours alike. For the total to be White minus Black, the table's entries for Black
// men must already carry the opposite sign.
static int pst_sum(const board_t *board, int stage) {
  const auto &values = board->pst->values;
  int sum = 0;
  for (int colour = WhiteSide; colour <= BlackSide; colour++) {
    for (const int *sq = board->piece_list[colour]; *sq != NoSquare; sq++)
      sum += values[PieceTo12[board->cells[*sq]]][SquareTo64[*sq]][stage];
    for (const int *sq = board->pawn_list[colour]; *sq != NoSquare; sq++)
      sum += values[PieceTo12[board->cells[*sq]]][SquareTo64[*sq]][stage];
  }
  return sum;
}

int board_opening(const board_t *board) { return pst_sum(board, StageOpening); }

int board_endgame(const board_t *board) { return pst_sum(board, StageEndgame); }

void board_set_pst(board_t *board, const psq_table_t *pst) {
  // Must be set before the two sums, which read the table through the board. The board keeps the
  // pointer, so the table has to outlive it.
  board->pst = pst;
  board->pst_opening = board_opening(board);
  board->pst_endgame = board_endgame(board);
}
