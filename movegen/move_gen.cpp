/*
 * Writes pseudo-legal moves for the side to move into the caller's list as packed integer codes.
 * The three public generators run one sequence of piece, pawn, en-passant and castling steps, and
 * a mode fixed at compile time drops the branches that do not apply. Captures and quiet moves
 * split the full set without overlap. The board is only read, and king safety is left to the
 * caller except on the squares a castling king passes.
 */
#include "movegen/move_gen.h"

#include <initializer_list>

#include "position/attack.h"
#include "position/move.h"
#include "position/piece.h"
#include "position/square.h"

// The capture and quiet generators run at nearly every search node, so they
// are written per piece kind with constant steps and per colour for pawns.
// The step arrays below repeat the order of the piece step tables; the three
// generators share one template so that their orders cannot drift apart.

enum gen_mode_t { GenAll, GenCaptures, GenQuiet };

// The board is 16 cells wide, so 16 is one rank and 1 is one file: 33 goes two ranks up and one
// file toward the h-file.
static constexpr int KnightSteps[8] = {-33, -31, -18, -14, 14, 18, 31, 33};
static constexpr int BishopSteps[4] = {-17, -15, 15, 17};
static constexpr int RookSteps[4] = {-16, -1, 1, 16};
static constexpr int QueenSteps[8] = {-17, -16, -15, -1, 1, 15, 16, 17};

// Origin fills bits 6 to 11 and destination bits 0 to 5, so e2e4 is (12 << 6) | 28 = 796.
static int origin_of(int from) { return SquareTo64[from] << 6; }

template <gen_mode_t Mode, int N>
static void gen_slider(list_t *list, const int *cells, int from, const int (&steps)[N],
                       int opp_bit) {
  const int origin = origin_of(from);
#pragma GCC unroll 8
  for (const int step : steps) {
    int to = from + step;
    // There is no edge test: off-board cells must differ from CellEmpty to end the walk, and carry
    // no colour bit, or a capture would be recorded there.
    for (; cells[to] == CellEmpty; to += step) {
      if constexpr (Mode != GenCaptures) list_add(list, origin | SquareTo64[to]);
    }
    if constexpr (Mode != GenQuiet) {
      if ((cells[to] & opp_bit) != 0) list_add(list, origin | SquareTo64[to]);
    }
  }
}

template <gen_mode_t Mode, int N>
static void gen_leaper(list_t *list, const int *cells, int from, const int (&steps)[N],
                       int opp_bit) {
  const int origin = origin_of(from);
  for (const int step : steps) {
    const int to = from + step;
    const int cell = cells[to];
    const bool quiet_ok = Mode != GenCaptures && cell == CellEmpty;
    const bool capture_ok = Mode != GenQuiet && (cell & opp_bit) != 0;
    if (quiet_ok || capture_ok) list_add(list, origin | SquareTo64[to]);
  }
}

template <gen_mode_t Mode>
static void gen_pieces(list_t *list, const board_t *board, int me) {
  const int *cells = board->cells;
  const int opp_bit = (me ^ 1) + 1;
  for (const int *p = board->piece_list[me]; *p != NoSquare; p++) {
    const int from = *p;
    // Masking off the two colour bits leaves the kind, so one switch serves both sides.
    switch (cells[from] & ~3) {
      case KnightBit:
        gen_leaper<Mode>(list, cells, from, KnightSteps, opp_bit);
        break;
      case BishopBit:
        gen_slider<Mode>(list, cells, from, BishopSteps, opp_bit);
        break;
      case RookBit:
        gen_slider<Mode>(list, cells, from, RookSteps, opp_bit);
        break;
      case QueenBits:
        gen_slider<Mode>(list, cells, from, QueenSteps, opp_bit);
        break;
      default:
        // The king takes the queen's directions one step each; attacked destinations are not
        // filtered out here.
        gen_leaper<Mode>(list, cells, from, QueenSteps, opp_bit);
        break;  // king
    }
  }
}

// Bits 12 to 15 of move must be clear, because each promotion code is ORed in.
static void add_promotions(list_t *list, int move) {
  list_add(list, move | MovePromoteQueen);
  list_add(list, move | MovePromoteKnight);
  list_add(list, move | MovePromoteRook);
  list_add(list, move | MovePromoteBishop);
}

// Pawn moves of colour Me. A pawn on its seventh rank promotes with every
// move; one on its second rank may also push twice.
template <gen_mode_t Mode, int Me>
static void gen_pawns(list_t *list, const board_t *board) {
  constexpr int inc = Me == WhiteSide ? 16 : -16;
  constexpr int opp_bit = Me == WhiteSide ? BlackBit : WhiteBit;
  // Rank 1 is row 4 of the padded board: e2 is cell 88 and 88 >> 4 = 5.
  constexpr int second_row = Me == WhiteSide ? 5 : 10;  // absolute rank index
  constexpr int seventh_row = Me == WhiteSide ? 10 : 5;
  const int *cells = board->cells;

  for (const int *p = board->pawn_list[Me]; *p != NoSquare; p++) {
    const int from = *p;
    const int origin = origin_of(from);
    const bool promotes = (from >> 4) == seventh_row;

    if constexpr (Mode != GenQuiet) {
      for (const int side : {-1, +1}) {
        const int to = from + inc + side;
        if ((cells[to] & opp_bit) == 0) continue;
        if (promotes)
          add_promotions(list, origin | SquareTo64[to]);
        else
          list_add(list, origin | SquareTo64[to]);
      }
    }

    const int push = from + inc;
    // This also keeps a double push from jumping over a man: from e2 (88), cell 104 must be empty
    // before 120 is examined.
    if (cells[push] != CellEmpty) continue;
    if (promotes) {
      if constexpr (Mode != GenQuiet) add_promotions(list, origin | SquareTo64[push]);
      continue;
    }
    if constexpr (Mode != GenCaptures) {
      list_add(list, origin | SquareTo64[push]);
      if ((from >> 4) == second_row && cells[push + inc] == CellEmpty) {
        list_add(list, origin | SquareTo64[push + inc]);
      }
    }
  }
}

// En-passant captures onto the target, the capturer on the h-file side first.
static void gen_en_passant(list_t *list, const board_t *board) {
  const int target = board->ep_target;
  if (target == NoSquare) return;
  const int me = board->side_to_move;
  const int inc = PawnMoveInc[me];
  const int pawn = PawnMake[me];
  for (const int side : {+1, -1}) {
    // Steps back to the capturer's rank: for White and target e6 (152), 152 - 16 + 1 = 137 is f5,
    // and 135 is d5.
    const int from = target - inc + side;
    if (board->cells[from] == pawn) {
      list_add(list, origin_of(from) | SquareTo64[target] | MoveKindEnPassant);
    }
  }
}

void gen_castlings(list_t *list, const board_t *board) {
  const int me = board->side_to_move;
  for (int index = 2 * me; index < 2 * me + 2; index++) {
    if ((board->castle_flags & (1 << index)) == 0) continue;
    const castle_path_t &path = board->castle_path[index];
    // Both path lists end in 0, an off-board cell. Stopping on a nonzero entry means an occupied
    // or attacked square, which rules this castling out.
    const uint8_t *square = path.empty;
    while (*square != 0 && board->cells[*square] == CellEmpty) square++;
    if (*square != 0) continue;
    for (square = path.passed; *square != 0; square++) {
      if (is_attacked(board, *square, me ^ 1)) break;
    }
    if (*square != 0) continue;
    // The code holds the king's destination, not the rook's square, so in Chess960 origin and
    // destination can be equal.
    list_add(list, origin_of(path.king_from) | SquareTo64[path.king_to] | MoveKindCastle);
  }
}

template <gen_mode_t Mode>
static void gen_all(list_t *list, const board_t *board) {
  list->count = 0;
  const int me = board->side_to_move;
  gen_pieces<Mode>(list, board, me);
  if (me == WhiteSide)
    gen_pawns<Mode, WhiteSide>(list, board);
  else
    gen_pawns<Mode, BlackSide>(list, board);
  if constexpr (Mode != GenQuiet) gen_en_passant(list, board);
  if constexpr (Mode != GenCaptures) gen_castlings(list, board);
}

void gen_moves(list_t *list, const board_t *board) { gen_all<GenAll>(list, board); }

void gen_captures(list_t *list, const board_t *board) { gen_all<GenCaptures>(list, board); }

void gen_quiet_moves(list_t *list, const board_t *board) { gen_all<GenQuiet>(list, board); }

// Clearing bits 12 to 15 keeps an existing kind or promotion code from blending with the new ones.
void add_promote(list_t *list, int move) { add_promotions(list, move & ~0xF000); }

// Pushes and captures share one encoding, so only the destination decides here; the caller must
// already know the pawn can reach it.
void add_pawn_move(list_t *list, int from, int to) {
  const int move = origin_of(from) | SquareTo64[to];
  if (SquareIsPromote[to])
    add_promotions(list, move);
  else
    list_add(list, move);
}
