/*
 * Plays moves by editing the board in place, and takes them back. move_do saves the turn, rights,
 * sums and keys in the undo record, updates them, then lifts, places or shifts men through helpers
 * that keep the cells, lists, list_index, counts and pawn file bits in step. move_undo runs the
 * same helpers the other way with their update flag off, then copies the sums and keys back from
 * the record. Records must therefore be used last in, first out, with the same move. The null-move
 * pair follows the same scheme but touches no men.
 */
#include "movegen/move_do.h"

#include "position/castle.h"
#include "position/hash.h"
#include "position/move.h"
#include "position/piece.h"
#include "position/psq_table.h"
#include "position/rank_bits.h"
#include "position/square.h"
#include "position/value.h"

// The list (pawn or piece) of a man's colour, with its count.
static int *man_list(board_t *board, int piece, int **count) {
  const int colour = piece_colour(piece);
  if (piece_is_pawn(piece)) {
    *count = &board->pawn_count[colour];
    return board->pawn_list[colour];
  }
  *count = &board->piece_count[colour];
  return board->piece_list[colour];
}

// XOR both sets and clears the bit, so each call must match one real arrival or departure.
// RankMask turns the row so that it is counted from the colour's own side.
static void toggle_file_bit(board_t *board, int square, int colour) {
  board->pawn_file_bits[colour][square & 15] ^= BitEQ[(square >> 4) ^ RankMask[colour]];
}

static void add_pst(board_t *board, int twelve, int square, int sign) {
  const int sq64 = SquareTo64[square];
  const int16_t(&values)[StageNb] = board->pst->values[twelve][sq64];
  board->pst_opening += sign * values[StageOpening];
  board->pst_endgame += sign * values[StageEndgame];
}

// Closes the gap by moving later entries down, which keeps their order: lifting index 1 from K, Q,
// R, N leaves K, R, N, with R and N now at 1 and 2. The update flag covers only the sums and keys;
// counts, material and file bits change either way, because undo_t does not save them.
static void lift_piece(board_t *board, int square, int piece, bool update) {
  const int colour = piece_colour(piece);
  const int twelve = PieceTo12[piece];
  int *count;
  int *list = man_list(board, piece, &count);

  const int pos = board->list_index[square];
  board->cells[square] = CellEmpty;
  board->list_index[square] = -1;
  const int n = *count;
  for (int i = pos; i < n - 1; i++) {
    list[i] = list[i + 1];
    board->list_index[list[i]] = i;
  }
  // Loops over these lists stop at NoSquare, not at the count, so the freed slot has to become the
  // new terminator.
  list[n - 1] = NoSquare;
  *count = n - 1;
  if (piece_is_pawn(piece)) toggle_file_bit(board, square, colour);

  board->total_pieces--;
  board->piece12_count[twelve]--;
  board->material_sum[colour] -= ValuePiece[piece];

  if (update) {
    add_pst(board, twelve, square, -1);
    const uint64_t key = hash_piece_key(piece, square);
    board->position_key ^= key;
    if (piece_is_pawn(piece)) board->pawn_structure_key ^= key;
    // The count has already dropped: going from three men of a kind to two toggles entry 2. A
    // count of n thus stands for entries 0 to n - 1, whatever the squares.
    board->material_mix_key ^= Random64[16 * twelve + board->piece12_count[twelve]];
  }
}

// The inverse of lift_piece: later entries move up to open a gap at pos, so passing the index
// saved at the lift restores the exact order. A pos equal to the count appends.
static void place_piece(board_t *board, int square, int piece, int pos, bool update) {
  const int colour = piece_colour(piece);
  const int twelve = PieceTo12[piece];
  int *count;
  int *list = man_list(board, piece, &count);

  board->cells[square] = piece;
  const int n = *count;
  list[n + 1] = NoSquare;
  *count = n + 1;
  for (int i = n; i > pos; i--) {
    list[i] = list[i - 1];
    board->list_index[list[i]] = i;
  }
  list[pos] = square;
  board->list_index[square] = pos;
  if (piece_is_pawn(piece)) toggle_file_bit(board, square, colour);

  board->total_pieces++;
  board->piece12_count[twelve]++;
  board->material_sum[colour] += ValuePiece[piece];

  if (update) {
    add_pst(board, twelve, square, +1);
    const uint64_t key = hash_piece_key(piece, square);
    board->position_key ^= key;
    if (piece_is_pawn(piece)) board->pawn_structure_key ^= key;
    // The count has already risen, hence the - 1: going from two men to three toggles entry 2, the
    // one lift_piece toggles on the way back.
    board->material_mix_key ^= Random64[16 * twelve + board->piece12_count[twelve] - 1];
  }
}

// The man keeps its list position, so a second call with from and to swapped reverses the first. A
// captured man must be lifted beforehand, as the destination's cell and index are simply
// overwritten.
static void shift_piece(board_t *board, int from, int to, int piece, bool update) {
  int *count;
  int *list = man_list(board, piece, &count);

  const int pos = board->list_index[from];
  board->cells[from] = CellEmpty;
  board->list_index[from] = -1;
  board->cells[to] = piece;
  board->list_index[to] = pos;
  list[pos] = to;
  if (piece_is_pawn(piece)) {
    const int colour = piece_colour(piece);
    toggle_file_bit(board, from, colour);
    toggle_file_bit(board, to, colour);
  }

  if (update) {
    const int twelve = PieceTo12[piece];
    add_pst(board, twelve, from, -1);
    add_pst(board, twelve, to, +1);
    const uint64_t key = hash_piece_key(piece, from) ^ hash_piece_key(piece, to);
    board->position_key ^= key;
    if (piece_is_pawn(piece)) board->pawn_structure_key ^= key;
  }
}

// Moves king and rook of a castling move at once, each keeping its list position: either may
// land on the other's square, or stay where it stands. Rare, so kept out of the hot path.
[[gnu::cold]] static void castle_shift(board_t *board, int king_from, int king_to, int rook_from,
                                       int rook_to, int me, bool update) {
  const int king = KingBit | colour_bit(me);
  const int rook = RookBit | colour_bit(me);
  // Read both positions first, then empty both old squares, then fill the new ones. With the king
  // on d1 and the rook on c1 trading places, moving one man at a time would wipe out the other.
  const int king_pos = board->list_index[king_from];
  const int rook_pos = board->list_index[rook_from];
  board->cells[king_from] = CellEmpty;
  board->cells[rook_from] = CellEmpty;
  board->list_index[king_from] = -1;
  board->list_index[rook_from] = -1;
  board->cells[king_to] = king;
  board->cells[rook_to] = rook;
  board->list_index[king_to] = king_pos;
  board->list_index[rook_to] = rook_pos;
  board->piece_list[me][king_pos] = king_to;
  board->piece_list[me][rook_pos] = rook_to;

  // A man that stays where it is cancels out, its key XORed twice and its value subtracted and
  // added back. No pawn moves and no count changes, so the pawn and material keys stand.
  if (update) {
    add_pst(board, PieceTo12[king], king_from, -1);
    add_pst(board, PieceTo12[king], king_to, +1);
    add_pst(board, PieceTo12[rook], rook_from, -1);
    add_pst(board, PieceTo12[rook], rook_to, +1);
    board->position_key ^= hash_piece_key(king, king_from) ^ hash_piece_key(king, king_to) ^
                           hash_piece_key(rook, rook_from) ^ hash_piece_key(rook, rook_to);
  }
}

// Must run before move_do changes anything. The taken_ fields are filled only on a capture and
// mean nothing while had_capture is false.
static void save_state(const board_t *board, undo_t *undo) {
  undo->had_capture = false;
  undo->saved_side_to_move = board->side_to_move;
  undo->saved_castle_flags = board->castle_flags;
  undo->saved_ep_target = board->ep_target;
  undo->saved_reversible_plies = board->reversible_plies;
  undo->saved_fullmove = board->fullmove;
  undo->saved_last_capture_square = board->last_capture_square;
  undo->saved_pst_opening = board->pst_opening;
  undo->saved_pst_endgame = board->pst_endgame;
  undo->saved_position_key = board->position_key;
  undo->saved_pawn_structure_key = board->pawn_structure_key;
  undo->saved_material_mix_key = board->material_mix_key;
}

// Sets the en-passant target after a double push only when an opposing pawn
// stands beside the destination (pinned or not), so keys match set-up by FEN.
static void set_ep_target(board_t *board, int from, int to, int opp) {
  // Only pawn moves get here, so a distance of two rows of 16 is enough to tell a double push. For
  // e2e4 that is 88 to 120, and the midpoint 104 is e3.
  if (to - from != 32 && to - from != -32) return;
  const int enemy_pawn = PawnMake[opp];
  if (board->cells[to - 1] != enemy_pawn && board->cells[to + 1] != enemy_pawn) return;
  board->ep_target = (from + to) / 2;
  board->position_key ^= hash_ep_key(board->ep_target);
}

// Puts the promoted piece after every piece of its colour whose code is not
// smaller, so the piece list stays ordered king, queens, rooks, bishops, knights.
static void place_promoted(board_t *board, int to, int piece, int me) {
  // Walks back from the end. With king, rook and knight listed, a new queen passes the knight and
  // the rook and gets index 1; a new knight does not pass its equal and gets index 3.
  int pos = board->piece_count[me];
  while (pos > 0 && board->cells[board->piece_list[me][pos - 1]] < piece) pos--;
  place_piece(board, to, piece, pos, true);
}

void move_do(board_t *board, int move, undo_t *undo) {
  const int from = move_from(move);
  const int to = move_to(move);
  const int piece = board->cells[from];
  const int me = board->side_to_move;
  const int opp = me ^ 1;

  save_state(board, undo);
  // This is the key of the position being left, so it is pushed before the turn, rights or target
  // alter it.
  board->key_stack[board->key_stack_top++] = board->position_key;

  board->side_to_move = opp;
  board->position_key ^= Random64[TurnKeyIndex];
  board->fullmove += me == BlackSide && board->fullmove < FenFullmoveMax;

  // Both ends count: a king or rook gives up rights by leaving its square, and a capture on a
  // castling rook's square takes the opponent's right.
  const int rights = board->castle_flags & board->castle_keep[from] & board->castle_keep[to];
  // Only the lost rights are XORed out. This relies on the Castle64 entry of a combination being
  // the XOR of its single rights, and on entry 0 being zero when nothing is lost.
  board->position_key ^= Castle64[board->castle_flags ^ rights];
  board->castle_flags = rights;

  // The old target has to go before set_ep_target runs; done later, this step would wipe the new
  // one.
  if (board->ep_target != NoSquare) {
    board->position_key ^= hash_ep_key(board->ep_target);
    board->ep_target = NoSquare;
  }

  if (piece_is_pawn(piece)) {
    set_ep_target(board, from, to, opp);
    board->reversible_plies = 0;
  } else {
    board->reversible_plies++;
  }
  board->last_capture_square = NoSquare;

  const int kind = move & MoveKindMask;
  if (kind == MoveKindCastle) {
    // Castling returns before the capture test, because the king may land on its own rook's square
    // and the rook would then be lifted as a captured man.
    const castle_path_t &path = board->castle_path[castle_index_of(me, to)];
    castle_shift(board, from, to, path.rook_from, path.rook_to, me, true);
    return;
  }

  // Flipping the lowest row bit gives the square behind the target for either colour: d6 (151)
  // becomes d5 (135), and e3 (104) becomes e4 (120).
  const int taken_square = kind == MoveKindEnPassant ? to ^ 16 : to;
  const int taken = board->cells[taken_square];
  if (taken != CellEmpty) {
    undo->had_capture = true;
    undo->taken_square = taken_square;
    undo->taken_piece = taken;
    undo->taken_list_index = board->list_index[taken_square];
    // Comes before the mover arrives, since lift_piece needs the list index that the arrival
    // overwrites.
    lift_piece(board, taken_square, taken, true);
    board->reversible_plies = 0;
    board->last_capture_square = to;
  }

  if (kind == MoveKindPromote) {
    undo->promoted_pawn_index = board->list_index[from];
    lift_piece(board, from, piece, true);
    place_promoted(board, to, move_promote(move), me);
    board->last_capture_square = to;
  } else {
    shift_piece(board, from, to, piece, true);
  }
}

void move_undo(board_t *board, int move, const undo_t *undo) {
  const int from = move_from(move);
  const int to = move_to(move);
  const int piece = board->cells[to];
  // The board's own side_to_move has already passed to the opponent, so the mover's colour comes
  // from the record.
  const int me = undo->saved_side_to_move;
  const int kind = move & MoveKindMask;

  if (kind == MoveKindPromote) {
    lift_piece(board, to, piece, false);
    place_piece(board, from, PawnMake[me], undo->promoted_pawn_index, false);
  } else if (kind == MoveKindCastle) {
    const castle_path_t &path = board->castle_path[castle_index_of(me, to)];
    castle_shift(board, to, from, path.rook_to, path.rook_from, me, false);
  } else {
    shift_piece(board, to, from, piece, false);
  }

  // The mover has left by now, so a man taken on the destination can return there without
  // overwriting it.
  if (undo->had_capture) {
    place_piece(board, undo->taken_square, undo->taken_piece, undo->taken_list_index, false);
  }

  board->side_to_move = undo->saved_side_to_move;
  board->castle_flags = undo->saved_castle_flags;
  board->ep_target = undo->saved_ep_target;
  board->reversible_plies = undo->saved_reversible_plies;
  board->fullmove = undo->saved_fullmove;
  board->last_capture_square = undo->saved_last_capture_square;
  board->pst_opening = undo->saved_pst_opening;
  board->pst_endgame = undo->saved_pst_endgame;
  board->position_key = undo->saved_position_key;
  board->pawn_structure_key = undo->saved_pawn_structure_key;
  board->material_mix_key = undo->saved_material_mix_key;
  board->key_stack_top--;
}

// Saves only what a pass changes; rights, move number, sums and the pawn and material keys stay.
// had_capture is not set, so the record suits move_undo_null, not move_undo.
void move_do_null(board_t *board, undo_t *undo) {
  undo->saved_side_to_move = board->side_to_move;
  undo->saved_ep_target = board->ep_target;
  undo->saved_reversible_plies = board->reversible_plies;
  undo->saved_last_capture_square = board->last_capture_square;
  undo->saved_position_key = board->position_key;

  board->key_stack[board->key_stack_top++] = board->position_key;
  board->side_to_move ^= 1;
  board->position_key ^= Random64[TurnKeyIndex];
  if (board->ep_target != NoSquare) {
    board->position_key ^= hash_ep_key(board->ep_target);
    board->ep_target = NoSquare;
  }
  board->reversible_plies = 0;
  board->last_capture_square = NoSquare;
}

void move_undo_null(board_t *board, const undo_t *undo) {
  board->side_to_move = undo->saved_side_to_move;
  board->ep_target = undo->saved_ep_target;
  board->reversible_plies = undo->saved_reversible_plies;
  board->last_capture_square = undo->saved_last_capture_square;
  board->position_key = undo->saved_position_key;
  board->key_stack_top--;
}
