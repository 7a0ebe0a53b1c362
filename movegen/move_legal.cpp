#include "movegen/move_legal.h"

#include <initializer_list>

#include "movegen/move_do.h"
#include "movegen/move_gen.h"
#include "position/attack.h"
#include "position/castle.h"
#include "position/move.h"
#include "position/piece.h"
#include "position/square.h"

static constexpr int KingSteps[8] = {-17, -16, -15, -1, 1, 15, 16, 17};

static int relative_row(int square, int colour) { return (square >> 4) ^ RankMask[colour]; }

// Makes the move, tests the mover's king and takes the move back. Used for en
// passant, where two pawns leave their squares and no pin test sees it all.
static bool king_safe_after(int move, board_t *board) {
  const int me = board->side_to_move;
  undo_t undo;
  move_do(board, move, &undo);
  const bool safe = !is_attacked(board, board->piece_list[me][0], me ^ 1);
  move_undo(board, move, &undo);
  return safe;
}

// Moves of the side's pieces other than the king onto the square to. With
// Stop, answers at the first move found instead of appending.
template <bool Legal, bool Stop>
static bool collect_arrivals(list_t *list, const board_t *board, int to) {
  const int me = board->side_to_move;
  for (const int *p = &board->piece_list[me][1]; *p != NoSquare; p++) {
    const int from = *p;
    if ((board->cells[from] & DeltaMask[to - from + 119]) == 0) continue;
    if (!line_is_empty(board, from, to)) continue;
    if (Legal && is_pinned(board, from, me)) continue;
    if constexpr (Stop) return true;
    list_add(list, move_make(from, to));
  }
  return false;
}

// En-passant captures onto the target square, the capturer on the h-file side first.
// Removing two pawns can open a line onto the king, so each capture is tried on the
// board. With Stop, answers at the first one found instead of appending.
template <bool Legal, bool Stop>
static bool collect_en_passant(list_t *list, board_t *board) {
  const int me = board->side_to_move;
  const int target = board->ep_target;
  for (const int side : {+1, -1}) {
    const int from = target - PawnMoveInc[me] + side;
    if (board->cells[from] != PawnMake[me]) continue;
    const int move = move_make(from, target) | MoveKindEnPassant;
    if (Legal && !king_safe_after(move, board)) continue;
    if constexpr (Stop) return true;
    list_add(list, move);
  }
  return false;
}

// The shared evasion generator; see the header for the order. Legal adds the
// pin tests and the attack test of king destinations.
template <bool Legal, bool Stop>
static bool collect_evasions(list_t *list, board_t *board, const attack_t *attack) {
  if constexpr (!Stop) list->count = 0;
  const int me = board->side_to_move;
  const int opp = me ^ 1;
  const int opp_bit = opp + 1;
  const int inc = PawnMoveInc[me];
  const int pawn = PawnMake[me];
  const int *cells = board->cells;
  const int king = board->piece_list[me][0];

  // King steps; a step straight away from a sliding checker stays on its line.
  for (const int step : KingSteps) {
    if (step == -attack->checker_inc[0] || step == -attack->checker_inc[1]) continue;
    const int to = king + step;
    if (cells[to] != CellEmpty && (cells[to] & opp_bit) == 0) continue;
    if (Legal && is_attacked(board, to, opp)) continue;
    if constexpr (Stop) return true;
    list_add(list, move_make(king, to));
  }
  if (attack->checker_count >= 2) return false;

  // Pawn captures of the checker.
  const int checker = attack->checker_square[0];
  for (const int side : {+1, -1}) {
    const int from = checker - inc + side;
    if (cells[from] != pawn || (Legal && is_pinned(board, from, me))) continue;
    if constexpr (Stop) return true;
    add_pawn_move(list, from, checker);
  }

  // En-passant capture of a checking pawn that has just advanced two squares.
  const int target = board->ep_target;
  if (target != NoSquare && checker == (target ^ 16)) {
    if (collect_en_passant<Legal, Stop>(list, board) && Stop) return true;
  }

  // Piece captures of the checker.
  if (collect_arrivals<Legal, Stop>(list, board, checker) && Stop) return true;

  // Interpositions against a sliding checker, nearest the king first.
  const int line = attack->checker_inc[0];
  if (line == 0) return false;
  for (int to = king + line; to != checker; to += line) {
    const int single = to - inc;
    const int twice = to - 2 * inc;
    if (cells[single] == pawn) {
      if (!Legal || !is_pinned(board, single, me)) {
        if constexpr (Stop) return true;
        add_pawn_move(list, single, to);
      }
    } else if (cells[single] == CellEmpty && relative_row(to, me) == 7 && cells[twice] == pawn) {
      if (!Legal || !is_pinned(board, twice, me)) {
        if constexpr (Stop) return true;
        list_add(list, move_make(twice, to));
      }
    }
    // A capture en passant lands on its target square, which can stand in the line of fire.
    if (to == target && collect_en_passant<Legal, Stop>(list, board) && Stop) return true;
    if (collect_arrivals<Legal, Stop>(list, board, to) && Stop) return true;
  }
  return false;
}

void gen_legal_evasions(list_t *list, board_t *board, const attack_t *attack) {
  collect_evasions<true, false>(list, board, attack);
}

void gen_pseudo_evasions(list_t *list, board_t *board, const attack_t *attack) {
  collect_evasions<false, false>(list, board, attack);
}

bool legal_evasion_exist(board_t *board, const attack_t *attack) {
  return collect_evasions<true, true>(nullptr, board, attack);
}

void gen_legal_moves(list_t *list, board_t *board) {
  attack_t attack;
  attack_set(&attack, board);
  if (attack.checker_count > 0) {
    gen_legal_evasions(list, board, &attack);
    return;
  }
  gen_moves(list, board);
  int kept = 0;
  for (int i = 0; i < list->count; i++) {
    const int move = list->moves[i];
    if (pseudo_is_legal(move, board)) list->moves[kept++] = static_cast<uint16_t>(move);
  }
  list->count = kept;
}

bool pseudo_is_legal(int move, board_t *board) {
  const int me = board->side_to_move;
  const int king = board->piece_list[me][0];
  const int from = move_from(move);
  const int to = move_to(move);

  // En passant and castling, the two kinds with the castling bit, are rare: one test for both.
  if ((move & MoveKindCastle) != 0) {
    if ((move & MoveKindMask) == MoveKindEnPassant) return king_safe_after(move, board);
    // A castling rook that shields its king along the first rank would uncover it.
    if (is_attacked(board, to, me ^ 1)) return false;
    return !is_pinned(board, board->castle_path[castle_index_of(me, to)].rook_from, me);
  }
  if ((board->cells[from] & KingBit) != 0) return !is_attacked(board, to, me ^ 1);
  if (!is_pinned(board, from, me)) return true;
  // A pinned man may only move along the line through its king.
  return DeltaIncLine[king - from + 119] == DeltaIncLine[king - to + 119];
}

static bool move_in_gen_moves(int move, const board_t *board) {
  list_t list;
  gen_moves(&list, board);
  return list_contain(&list, move);
}

// Whether a plain (normal-kind) move from -> to obeys how the man on from
// moves; shared by both pseudo-legality tests.
static bool plain_move_is_pseudo(int from, int to, const board_t *board) {
  const int me = board->side_to_move;
  const int piece = board->cells[from];
  const int target = board->cells[to];
  const int inc = PawnMoveInc[me];

  if ((piece & (me + 1)) == 0 || (target & (me + 1)) != 0) return false;
  if ((piece & 12) == 0) {
    return (piece & DeltaMask[to - from + 119]) != 0 && line_is_empty(board, from, to);
  }
  if (SquareIsPromote[to]) return false;
  const int delta = to - from;
  if (target != CellEmpty) return delta == inc - 1 || delta == inc + 1;
  if (delta == inc) return true;
  return delta == 2 * inc && relative_row(from, me) == 5 && board->cells[from + inc] == CellEmpty;
}

bool move_is_pseudo(int move, const board_t *board) {
  if ((move & MoveKindMask) != MoveKindNormal) return move_in_gen_moves(move, board);
  // A plain move carries no promotion index; such codes are never generated.
  if ((move & 0x3000) != 0) return false;
  return plain_move_is_pseudo(move_from(move), move_to(move), board);
}

bool quiet_is_pseudo(int move, const board_t *board) {
  const int kind = move & MoveKindMask;
  if (kind == MoveKindCastle) return move_in_gen_moves(move, board);
  if (kind != MoveKindNormal || (move & 0x3000) != 0) return false;
  const int to = move_to(move);
  if (board->cells[to] != CellEmpty) return false;
  return plain_move_is_pseudo(move_from(move), to, board);
}

bool board_is_stalemate(board_t *board) {
  if (board_is_check(board)) return false;
  list_t list;
  gen_moves(&list, board);
  for (int i = 0; i < list.count; i++) {
    if (pseudo_is_legal(list.moves[i], board)) return false;
  }
  return true;
}

bool board_is_mate(board_t *board) {
  attack_t attack;
  attack_set(&attack, board);
  return attack.checker_count > 0 && !legal_evasion_exist(board, &attack);
}
