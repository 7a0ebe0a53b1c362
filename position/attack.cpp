/*
 * Answers who attacks a square, who gives check, whether a man is pinned and whether a piece can
 * reach a square beside a king. The answers come from tables indexed by the difference of two
 * squares, which attack_init must fill before the queries use them. A query first asks the tables
 * whether a piece could cover the difference on an empty board, and only then walks the board for
 * blockers. The walks have no edge test, so the cells around the board must not read as CellEmpty.
 */
#include "position/attack.h"

int Distance[DeltaNb];
// Step that leads from one square to another along a rank, file or diagonal, or 0. DeltaIncAll
// also holds the knight jumps, each as its own step.
int DeltaIncLine[DeltaNb];
int DeltaIncAll[DeltaNb];
// Piece bits that can cover the difference on an empty board. Pawn bits depend on direction: white
// has +15 and +17, black -15 and -17.
int DeltaMask[DeltaNb];
int IncMask[IncNb];

// King-zone table: for a man of kind (knight, bishop, rook, queen) on f and a king on
// f + delta, up to two of the man's displacements that end next to the king, 0-terminated.
static int KingZoneKind[256];
static int KingZoneCount[4][256];
// At most two of the four slots are filled, so a 0 always ends the list.
static int KingZoneMove[4][256][4];

// Ranks are 16 apart and files 1, so a difference is 16 * r + f, shifted by 7 * 16 + 7 to start at
// 0. For r = 2 and f = -3 the index is 9 * 16 + 4 = 148 and the distance 3. Entries no pair of
// squares can produce keep -1.
void vector_init() {
  for (int &d : Distance) d = -1;
  for (int r = -7; r <= 7; r++) {
    for (int f = -7; f <= 7; f++) {
      const int abs_r = r < 0 ? -r : r;
      const int abs_f = f < 0 ? -f : f;
      Distance[(r + 7) * 16 + (f + 7)] = abs_r > abs_f ? abs_r : abs_f;
    }
  }
}

// Zero ends the table and is therefore never accepted; attack_is_ok tests for it separately.
bool inc_is_ok(int inc) {
  for (const int *step = KingInc; *step != 0; step++) {
    if (*step == inc) return true;
  }
  return false;
}

// Marks the seven multiples of each step: 16 covers 16, 32 and so on up to 112. Bits are ORed in,
// so init_line_tables has to clear the masks first.
static void init_slider(const int inc_table[], int bit) {
  for (const int *inc = inc_table; *inc != 0; inc++) {
    IncMask[*inc + IncOffset] |= bit;
    for (int k = 1; k <= 7; k++) {
      const int index = k * *inc + DeltaOffset;
      DeltaIncLine[index] = *inc;
      DeltaIncAll[index] = *inc;
      DeltaMask[index] |= bit;
    }
  }
}

static void init_line_tables() {
  for (int i = 0; i < DeltaNb; i++) DeltaIncLine[i] = DeltaIncAll[i] = DeltaMask[i] = 0;
  for (int &mask : IncMask) mask = 0;

  DeltaMask[-17 + DeltaOffset] |= BlackPawnBit;
  DeltaMask[-15 + DeltaOffset] |= BlackPawnBit;
  DeltaMask[15 + DeltaOffset] |= WhitePawnBit;
  DeltaMask[17 + DeltaOffset] |= WhitePawnBit;

  for (const int *d = KnightInc; *d != 0; d++) {
    DeltaIncAll[*d + DeltaOffset] = *d;
    DeltaMask[*d + DeltaOffset] |= KnightBit;
  }
  init_slider(BishopInc, BishopBit);
  init_slider(RookInc, RookBit);
  // Only the mask is needed for the king, as the slider passes have already stored the one-square
  // steps.
  for (const int *inc = KingInc; *inc != 0; inc++) DeltaMask[*inc + DeltaOffset] |= KingBit;
}

// Adds d to a king-zone entry unless present; only the first two survive.
static void king_zone_offer(int kind, int entry, int d) {
  int &count = KingZoneCount[kind][entry];
  // Duplicates are normal here, because many pairs of squares share one difference.
  for (int i = 0; i < count; i++) {
    if (KingZoneMove[kind][entry][i] == d) return;
  }
  if (count < 2) KingZoneMove[kind][entry][count++] = d;
}

// Adds what this pair of squares contributes to the entry for their difference. Near an edge some
// moves drop out, so an entry is the union over many pairs and may hold a move that leaves the
// board from another square.
static void king_zone_pair(int king, int from) {
  const int entry = king - from + DeltaOffset;
  for (const int *d = KnightInc; *d != 0; d++) {
    if (square_is_ok(from + *d) && delta_distance(from + *d, king) == 1)
      king_zone_offer(0, entry, *d);
  }
  const int *const slider_inc[4] = {nullptr, BishopInc, RookInc, QueenInc};
  for (int kind = 1; kind <= 3; kind++) {
    for (const int *inc = slider_inc[kind]; *inc != 0; inc++) {
      for (int sq = from + *inc; square_is_ok(sq); sq += *inc) {
        if (delta_distance(sq, king) == 1) {
          king_zone_offer(kind, entry, sq - from);
          // The nearest square beside the king is enough for a ray, since a slider must pass it to
          // reach a farther one.
          break;
        }
      }
    }
  }
}

static void init_king_zone() {
  for (int &kind : KingZoneKind) kind = -1;
  for (int colour = WhiteSide; colour <= BlackSide; colour++) {
    KingZoneKind[KnightBit | colour_bit(colour)] = 0;
    KingZoneKind[BishopBit | colour_bit(colour)] = 1;
    KingZoneKind[RookBit | colour_bit(colour)] = 2;
    KingZoneKind[QueenBits | colour_bit(colour)] = 3;
  }
  for (int kind = 0; kind < 4; kind++) {
    for (int entry = 0; entry < 256; entry++) {
      KingZoneCount[kind][entry] = 0;
      for (int &d : KingZoneMove[kind][entry]) d = 0;
    }
  }
  // King outer, piece inner: the visiting order decides which two displacements survive.
  for (int king = 0; king < 256; king++) {
    if (!square_is_ok(king)) continue;
    for (int from = 0; from < 256; from++) {
      if (square_is_ok(from)) king_zone_pair(king, from);
    }
  }
}

// The two builders write separate tables, and piece_attack_king reads from both.
void attack_init() {
  init_line_tables();
  init_king_zone();
}

// Here colour is the attacking side. Pawns are found by stepping back from the target: a white
// pawn attacks by +15 or +17, so it stands at square - 15 or square - 17.
bool is_attacked(const board_t *board, int square, int colour) {
  const int pawn = PawnMake[colour];
  const int behind = square - PawnMoveInc[colour];
  if (board->cells[behind + 1] == pawn || board->cells[behind - 1] == pawn) return true;

  for (const int *from = board->piece_list[colour]; *from != NoSquare; from++) {
    const int piece = board->cells[*from];
    if ((piece & delta_mask(*from, square)) == 0) continue;
    const int inc = delta_inc_all(*from, square);
    // The target is compared before the cell is tested, because it may be occupied. A knight's
    // step is its whole jump, so it arrives on the first turn without meeting blockers.
    for (int sq = *from + inc;; sq += inc) {
      if (sq == square) return true;
      if (board->cells[sq] != CellEmpty) break;
    }
  }
  return false;
}

// The squares must share a line or be a knight's jump apart, so that the step leads from one to
// the other. Neither end is examined, and neighbours give true.
bool line_is_empty(const board_t *board, int from, int to) {
  const int inc = delta_inc_all(from, to);
  for (int sq = from + inc; sq != to; sq += inc) {
    if (board->cells[sq] != CellEmpty) return false;
  }
  return true;
}

// Looks outwards from square in both directions. The first man one way must be the king of colour,
// and the first the other way an enemy slider that moves along this line. The cell on square
// itself is not read.
bool is_pinned(const board_t *board, int square, int colour) {
  const int king = board_king(board, colour);
  const int inc = delta_inc_line(square, king);
  if (inc == 0) return false;

  int sq = square + inc;
  while (board->cells[sq] == CellEmpty) sq += inc;
  if (sq != king) return false;

  sq = square - inc;
  while (board->cells[sq] == CellEmpty) sq -= inc;
  const int piece = board->cells[sq];
  return piece_is_colour(piece, colour_opp(colour)) && (piece & inc_mask(inc)) != 0;
}

// Walks from a slider on from toward the king; true when nothing stands between.
static bool slider_reaches(const board_t *board, int from, int king, int inc) {
  int sq = from + inc;
  while (board->cells[sq] == CellEmpty) sq += inc;
  return sq == king;
}

static void attack_append(attack_t *attack, int square, int inc) {
  // A set-up position never has more than two checkers; never write past the two slots.
  if (attack->checker_count >= 2) return;
  attack->checker_square[attack->checker_count] = square;
  attack->checker_inc[attack->checker_count] = inc;
  attack->checker_count++;
}

// Pawns are listed before pieces. For a slider the stored step runs from the king towards the
// checker: a rook 48 above the king moves by -16, so +16 is stored. Other checkers store 0.
void attack_set(attack_t *attack, const board_t *board) {
  const int me = board->side_to_move;
  const int opp = colour_opp(me);
  const int king = board_king(board, me);
  attack->checker_count = 0;

  const int pawn = PawnMake[opp];
  const int behind = king - PawnMoveInc[opp];
  if (board->cells[behind + 1] == pawn) attack_append(attack, behind + 1, 0);
  if (board->cells[behind - 1] == pawn) attack_append(attack, behind - 1, 0);

  // Starts at the second entry, unlike is_attacked, which scans the list from its first.
  for (const int *from = &board->piece_list[opp][1]; *from != NoSquare; from++) {
    const int piece = board->cells[*from];
    if ((piece & delta_mask(*from, king)) == 0) continue;
    if (piece_is_slider(piece)) {
      const int inc = delta_inc_line(*from, king);
      if (slider_reaches(board, *from, king, inc)) attack_append(attack, *from, -inc);
    } else {
      attack_append(attack, *from, 0);
    }
  }
  // The closing entry goes at index checker_count, so two checkers need a third slot in both
  // arrays.
  attack->checker_square[attack->checker_count] = NoSquare;
  attack->checker_inc[attack->checker_count] = 0;
}

// Applies the same tests as attack_set but only counts, without the limit of two.
int attack_checker_count(const board_t *board) {
  const int me = board->side_to_move;
  const int opp = colour_opp(me);
  const int king = board_king(board, me);
  const int pawn = PawnMake[opp];
  const int behind = king - PawnMoveInc[opp];
  int count = (board->cells[behind + 1] == pawn) + (board->cells[behind - 1] == pawn);

  for (const int *from = &board->piece_list[opp][1]; *from != NoSquare; from++) {
    const int piece = board->cells[*from];
    if ((piece & delta_mask(*from, king)) == 0) continue;
    if (!piece_is_slider(piece) || slider_reaches(board, *from, king, delta_inc_line(*from, king)))
      count++;
  }
  return count;
}

// The piece must be a knight, bishop, rook or queen, as other kinds map to -1. Blockers are not
// considered here.
const int *king_zone_moves(int piece, int delta) {
  return KingZoneMove[KingZoneKind[piece]][delta + DeltaOffset];
}

bool piece_attack_king(const board_t *board, int piece, int from, int king) {
  const int kind = KingZoneKind[piece];
  const int *d = king_zone_moves(piece, king - from);
  for (; *d != 0; d++) {
    const int to = from + *d;
    // The entry is shared by all pairs with this difference, so a move may leave the board from
    // this particular square.
    if (!square_is_ok(to)) continue;
    if (kind == 0) return true;
    const int inc = DeltaIncLine[*d + DeltaOffset];
    int sq = from + inc;
    while (sq != to && board->cells[sq] == CellEmpty) sq += inc;
    // The walk stops at the destination without reading it, so a man standing there does not
    // matter.
    if (sq == to) return true;
  }
  return false;
}

// The count is checked first because it then indexes the arrays, including the closing entry.
bool attack_is_ok(const attack_t *attack) {
  if (attack == nullptr) return false;
  const int count = attack->checker_count;
  if (count < 0 || count > 2) return false;
  for (int i = 0; i < count; i++) {
    if (!square_is_ok(attack->checker_square[i])) return false;
    if (attack->checker_inc[i] != 0 && !inc_is_ok(attack->checker_inc[i])) return false;
  }
  return attack->checker_square[count] == NoSquare && attack->checker_inc[count] == 0;
}

bool board_is_check(const board_t *board) {
  const int me = board->side_to_move;
  return is_attacked(board, board_king(board, me), colour_opp(me));
}

// Tests the king of the side not to move: the position is illegal if the side to move could
// capture it.
bool board_is_legal(const board_t *board) {
  const int me = board->side_to_move;
  return !is_attacked(board, board_king(board, colour_opp(me)), me);
}
