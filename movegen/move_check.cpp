#include "movegen/move_check.h"

#include <initializer_list>

#include "movegen/move_do.h"
#include "movegen/move_gen.h"
#include "position/attack.h"
#include "position/move.h"
#include "position/piece.h"
#include "position/square.h"

// At most one blocker per line through the opposing king.
static constexpr int MaxBlockers = 8;

static int relative_row(int square, int colour) { return (square >> 4) ^ RankMask[colour]; }

static int first_occupied(const board_t *board, int from, int step) {
  int square = from + step;
  while (board->cells[square] == CellEmpty) square += step;
  return square;
}

// Own men standing alone between one of our sliders and the opposing king:
// whatever leaves that line uncovers a check. Returns their number.
static int find_blockers(const board_t *board, int king, int *blockers) {
  const int me = board->side_to_move;
  int count = 0;
  for (const int *p = &board->piece_list[me][1]; *p != NoSquare; p++) {
    const int from = *p;
    if ((board->cells[from] & DeltaMask[king - from + 119]) == 0) continue;
    const int step = DeltaIncLine[king - from + 119];
    if (step == 0) continue;  // a knight aimed at the king: no line to uncover
    const int blocker = first_occupied(board, from, step);
    if ((board->cells[blocker] & (me + 1)) == 0) continue;
    if (first_occupied(board, blocker, step) != king) continue;
    if (count < MaxBlockers) blockers[count++] = blocker;
  }
  return count;
}

static bool leaves_line(int king, int from, int to) {
  return DeltaIncLine[from - king + 119] != DeltaIncLine[to - king + 119];
}

// Every quiet move of a blocker that leaves its line.
static void add_discovered(list_t *list, const board_t *board, int king, int from) {
  const int me = board->side_to_move;
  const int piece = board->cells[from];
  const int *cells = board->cells;

  if ((piece & 12) != 0) {
    const int inc = PawnMoveInc[me];
    if (relative_row(from, me) == 10) return;  // its push would promote
    if (cells[from + inc] != CellEmpty || !leaves_line(king, from, from + inc)) return;
    list_add(list, move_make(from, from + inc));
    if (relative_row(from, me) == 5 && cells[from + 2 * inc] == CellEmpty) {
      list_add(list, move_make(from, from + 2 * inc));
    }
    return;
  }
  const bool slider = (piece & QueenBits) != 0;
  for (const int *step = PieceInc[piece]; *step != 0; step++) {
    if (slider) {
      // A slider blocker cannot move along the line: it would attack the king.
      for (int to = from + *step; cells[to] == CellEmpty; to += *step) {
        list_add(list, move_make(from, to));
      }
    } else {
      const int to = from + *step;
      if (cells[to] == CellEmpty && leaves_line(king, from, to))
        list_add(list, move_make(from, to));
    }
  }
}

// The piece step tables as fixed-size arrays, in the same order (so the moves
// come out in the same order), letting the loops over directions unroll.
static constexpr int KnightSteps[8] = {-33, -31, -18, -14, 14, 18, 31, 33};
static constexpr int BishopSteps[4] = {-17, -15, 15, 17};
static constexpr int RookSteps[4] = {-16, -1, 1, 16};
static constexpr int QueenSteps[8] = {-17, -16, -15, -1, 1, 15, 16, 17};

template <int N>
static void add_direct_slider(list_t *list, const board_t *board, int king, int from,
                              const int (&steps)[N]) {
  const int piece = board->cells[from];
  const int *cells = board->cells;
#pragma GCC unroll 8
  for (const int step : steps) {
    for (int to = from + step; cells[to] == CellEmpty; to += step) {
      if ((piece & DeltaMask[king - to + 119]) != 0 && line_is_empty(board, to, king)) {
        list_add(list, move_make(from, to));
      }
    }
  }
}

static void add_direct_knight(list_t *list, const board_t *board, int king, int from) {
  const int piece = board->cells[from];
  const int *cells = board->cells;
  for (const int step : KnightSteps) {
    const int to = from + step;
    if (cells[to] == CellEmpty && (piece & DeltaMask[king - to + 119]) != 0) {
      list_add(list, move_make(from, to));
    }
  }
}

// Quiet moves of a bishop, rook, queen or knight onto squares that attack the king.
static void add_direct(list_t *list, const board_t *board, int king, int from) {
  switch (board->cells[from] & ~3) {
    case KnightBit:
      add_direct_knight(list, board, king, from);
      break;
    case BishopBit:
      add_direct_slider(list, board, king, from, BishopSteps);
      break;
    case RookBit:
      add_direct_slider(list, board, king, from, RookSteps);
      break;
    case QueenBits:
      add_direct_slider(list, board, king, from, QueenSteps);
      break;
    default:
      break;
  }
}

// Pawn pushes onto the two squares from which a pawn attacks the king.
static void add_pawn_checks(list_t *list, const board_t *board, int king) {
  const int me = board->side_to_move;
  const int inc = PawnMoveInc[me];
  const int pawn = PawnMake[me];
  const int *cells = board->cells;
  for (const int side : {+1, -1}) {
    const int to = king - inc + side;
    if (cells[to - inc] == pawn) {
      if (cells[to] == CellEmpty) list_add(list, move_make(to - inc, to));
    } else if (cells[to - 2 * inc] == pawn && relative_row(to - 2 * inc, me) == 5 &&
               cells[to] == CellEmpty && cells[to - inc] == CellEmpty) {
      list_add(list, move_make(to - 2 * inc, to));
    }
  }
}

// Castling moves that give check, found by playing each one.
static void add_castle_checks(list_t *list, board_t *board, int king) {
  const int me = board->side_to_move;
  list_t castles;
  castles.count = 0;
  gen_castlings(&castles, board);
  for (int i = 0; i < castles.count; i++) {
    const int move = castles.moves[i];
    undo_t undo;
    move_do(board, move, &undo);
    const bool check = is_attacked(board, king, me);
    move_undo(board, move, &undo);
    if (check) list_add(list, move);
  }
}

void gen_quiet_checks(list_t *list, board_t *board) {
  list->count = 0;
  const int me = board->side_to_move;
  const int king = board->piece_list[me ^ 1][0];

  int blockers[MaxBlockers];
  const int blocker_count = find_blockers(board, king, blockers);
  for (int i = 0; i < blocker_count; i++) add_discovered(list, board, king, blockers[i]);

  for (const int *p = &board->piece_list[me][1]; *p != NoSquare; p++) {
    bool is_blocker = false;
    for (int i = 0; i < blocker_count; i++) is_blocker = is_blocker || blockers[i] == *p;
    if (!is_blocker) add_direct(list, board, king, *p);
  }
  add_pawn_checks(list, board, king);
  add_castle_checks(list, board, king);
}

bool move_is_check(int move, board_t *board) {
  const int me = board->side_to_move;
  const int opp = me ^ 1;
  if ((move & MoveKindMask) != MoveKindNormal) {
    undo_t undo;
    move_do(board, move, &undo);
    const bool check = is_attacked(board, board->piece_list[opp][0], me);
    move_undo(board, move, &undo);
    return check;
  }
  const int king = board->piece_list[opp][0];
  const int from = move_from(move);
  const int to = move_to(move);
  const int piece = board->cells[from];

  // Direct check from the destination.
  if ((piece & DeltaMask[king - to + 119]) != 0 && line_is_empty(board, to, king)) return true;
  // Discovered check: the man stood alone before a slider of ours and leaves the line.
  if (!is_pinned(board, from, opp)) return false;
  return leaves_line(king, from, to);
}
