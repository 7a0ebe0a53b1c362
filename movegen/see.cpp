#include "movegen/see.h"

#include "position/attack.h"
#include "position/move.h"
#include "position/piece.h"
#include "position/square.h"
#include "position/value.h"

// A colour has at most 16 men and each joins its list at most once, so 16
// slots always suffice.
static constexpr int SeeListSize = 16;
static constexpr int KingValue = 10000;
static constexpr int PawnValue = 100;
static constexpr int QueenValue = 1000;

// Attackers of one colour, ordered by descending piece code: the last entry
// is the least valuable attacker and is taken first.
struct see_list_t {
  int count;
  int squares[SeeListSize];
};

static void see_insert(see_list_t *list, const board_t *board, int square) {
  if (list->count >= SeeListSize) return;
  const int piece = board->cells[square];
  int pos = list->count++;
  while (pos > 0 && board->cells[list->squares[pos - 1]] < piece) {
    list->squares[pos] = list->squares[pos - 1];
    pos--;
  }
  list->squares[pos] = square;
}

static void see_remove(see_list_t *list, int square) {
  int pos = 0;
  while (pos < list->count && list->squares[pos] != square) pos++;
  if (pos == list->count) return;
  list->count--;
  for (; pos < list->count; pos++) list->squares[pos] = list->squares[pos + 1];
}

// Every man of colour attacking target directly.
static void see_attackers(see_list_t *list, const board_t *board, int target, int colour) {
  for (const int *p = board->piece_list[colour]; *p != NoSquare; p++) {
    const int from = *p;
    if ((board->cells[from] & DeltaMask[target - from + 119]) == 0) continue;
    const int inc = DeltaIncAll[target - from + 119];
    int square = from + inc;
    while (square != target && board->cells[square] == CellEmpty) square += inc;
    if (square == target) see_insert(list, board, from);
  }
  const int pawn = PawnMake[colour];
  const int inc = PawnMoveInc[colour];
  if (board->cells[target - inc + 1] == pawn) see_insert(list, board, target - inc + 1);
  if (board->cells[target - inc - 1] == pawn) see_insert(list, board, target - inc - 1);
}

// A slider standing behind square, on the line from target through square,
// joins its colour's attackers once square has been vacated.
static void see_reveal(see_list_t lists[2], const board_t *board, int square, int target) {
  const int inc = DeltaIncLine[target - square + 119];
  if (inc == 0) return;
  int behind = square - inc;
  while (board->cells[behind] == CellEmpty) behind -= inc;
  const int piece = board->cells[behind];
  if ((piece & IncMask[inc + 17]) == 0 || (piece & 3) == 0) return;
  see_insert(&lists[(piece & 3) - 1], board, behind);
}

// Takes the least valuable attacker of colour off its list (NoSquare if none)
// and lets the slider behind it join in.
static int see_next_attacker(see_list_t lists[2], const board_t *board, int colour, int target) {
  see_list_t *list = &lists[colour];
  if (list->count == 0) return NoSquare;
  const int square = list->squares[--list->count];
  see_reveal(lists, board, square, target);
  return square;
}

// Net gain, at least 0, of side capturing a man worth value on target and
// the exchange going on from there.
static int see_exchange(see_list_t lists[2], const board_t *board, int side, int target,
                        int value) {
  const int attacker = see_next_attacker(lists, board, side, target);
  if (attacker == NoSquare) return 0;
  if (value == KingValue) return KingValue;
  int capturer = ValuePiece[board->cells[attacker]];
  if (capturer == PawnValue && SquareIsPromote[target]) {
    value += QueenValue - PawnValue;
    capturer = QueenValue;
  }
  const int result = value - see_exchange(lists, board, side ^ 1, target, capturer);
  return result > 0 ? result : 0;
}

int see_move(int move, const board_t *board) {
  const int from = move_from(move);
  const int to = move_to(move);
  const int me = (board->cells[from] & 3) - 1;
  const int opp = me ^ 1;
  const int kind = move & MoveKindMask;

  int value = ValuePiece[kind == MoveKindPromote ? move_promote(move) : board->cells[from]];
  // Only the counts need a start value: no slot at or past count is ever read.
  see_list_t lists[2];
  lists[0].count = 0;
  lists[1].count = 0;
  see_reveal(lists, board, from, to);

  // A Chess960 castling move may go to its own rook's square: it takes nothing.
  int gain = kind == MoveKindCastle ? 0 : ValuePiece[board->cells[to]];
  if (kind == MoveKindPromote) gain += value - PawnValue;
  if (kind == MoveKindEnPassant) {
    see_reveal(lists, board, to ^ 16, to);
    gain += PawnValue;
  }

  see_attackers(&lists[opp], board, to, opp);
  if (lists[opp].count == 0) return gain;
  see_attackers(&lists[me], board, to, me);
  see_remove(&lists[me], from);

  // The opponent's first recapture.
  const int attacker = see_next_attacker(lists, board, opp, to);
  if (attacker == NoSquare) return gain;
  if (value == KingValue) return gain - KingValue;
  int capturer = ValuePiece[board->cells[attacker]];
  if (capturer == PawnValue && SquareIsPromote[to]) {
    value += QueenValue - PawnValue;
    capturer = QueenValue;
  }
  int loss = value - see_exchange(lists, board, me, to, capturer);
  if (loss < 0) loss = 0;
  return gain - loss;
}
