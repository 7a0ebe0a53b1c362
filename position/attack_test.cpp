/*
 * Checks the delta tables and the attack queries against a second, slower model of how the men
 * move. brute_attacks works from file and rank differences and walks lines cell by cell through
 * line_step and path_clear, without touching the tables under test, so that a wrong table entry
 * cannot also creep into the expected value. The broad tests feed the FENs of Positions through
 * board_from_fen and compare query and model square by square; the others fix hand-worked
 * positions and single table entries. tables_init must have run before a board is read or a query
 * made, which the fixture sees to.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "position/attack.h"
#include "position/board.h"
#include "position/fen.h"
#include "tests/support/tables.h"

namespace {

// Positions with pins, checks, double checks, promotions and crowded lines.
const char *const Positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "4k3/8/8/8/1b6/8/3P4/4K3 w - - 0 1",
    "4k3/8/8/8/1b6/2p5/3K4/8 w - - 0 1",
    "3r3k/8/8/3N4/8/8/3K4/q7 w - - 0 1",
    "7k/8/8/4q3/8/2B5/1K6/8 w - - 0 1",
    "q3k3/1P6/8/3R4/4K3/5N2/6b1/7B b - - 0 1",
    "8/8/3k4/8/2Q1b3/8/8/K6R b - - 0 1",
    "4k3/8/8/8/8/3n4/8/r3K3 w - - 0 1",
    "4k3/8/8/6b1/8/2p5/3K4/8 w - - 0 1",
};

// Holds no board: a test that needs one declares it and refills it with board_from_fen for each
// FEN.
class AttackTest : public ::testing::Test {
 protected:
  // The delta and increment tables are writable arrays filled at run time, so each test fills them
  // itself and can be run alone.
  void SetUp() override { tables_init(); }
};

int sign(int x) { return (x > 0) - (x < 0); }

// Step from `from` toward `to` when they share a rank, file or diagonal, else 0.
int line_step(int from, int to) {
  // Ranks lie 16 apart and files 1 apart. From a1 to h8 both differences are 7, giving 16 + 1 =
  // 17; from a8 to h1 they are dr = -7 and df = 7, giving -16 + 1 = -15.
  const int df = square_file(to) - square_file(from);
  const int dr = square_rank(to) - square_rank(from);
  if (from == to) return 0;
  if (df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) return sign(dr) * 16 + sign(df);
  return 0;
}

// Looks only at the cells strictly between the two squares, so neither end may block. The squares
// must share a line: off a line the step is 0 and the loop would never reach `to`. Neighbouring or
// equal squares leave nothing to visit and give true.
bool path_clear(const board_t &board, int from, int to) {
  const int step = line_step(from, to);
  for (int sq = from + step; sq != to; sq += step) {
    if (board.cells[sq] != CellEmpty) return false;
  }
  return true;
}

// Does the man on from attack to, judged from its chess moves alone?
bool brute_attacks(const board_t &board, int from, int to) {
  const int piece = board.cells[from];
  const int df = square_file(to) - square_file(from);
  const int dr = square_rank(to) - square_rank(from);
  const int adf = std::abs(df), adr = std::abs(dr);
  // Without this a king or slider would attack its own square: both differences are 0, which
  // passes the king test and counts as diagonal and straight with an empty path.
  if (from == to) return false;
  if (piece == WhitePawn) return dr == 1 && adf == 1;
  if (piece == BlackPawn) return dr == -1 && adf == 1;
  if (piece_is_knight(piece)) return (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
  if (piece_is_king(piece)) return adf <= 1 && adr <= 1;
  // A queen has no branch of her own: her code carries both BishopBit and RookBit, so either kind
  // of line admits her. A knight delta is neither diagonal nor straight and falls through to
  // false.
  const bool diagonal = adf == adr;
  const bool straight = df == 0 || dr == 0;
  if ((diagonal && (piece & BishopBit)) || (straight && (piece & RookBit)))
    return path_clear(board, from, to);
  return false;
}

// What stands on the square itself is never looked at, so a man guarded by his own side counts as
// attacked by that side, just as is_attacked promises.
bool brute_is_attacked(const board_t &board, int square, int colour) {
  for (const int from : SquareFrom64) {
    if (piece_is_colour(board.cells[from], colour) && brute_attacks(board, from, square))
      return true;
  }
  return false;
}

// The man on square shields its king of colour from an enemy slider: with the square emptied,
// the ray from the king through it reaches a bishop, rook or queen of the other colour moving
// along that ray.
bool brute_is_pinned(const board_t &board, int square, int colour) {
  const int king = board_king(&board, colour);
  const int step = line_step(king, square);
  // Covers both a square off the king's lines and the king's own square, and keeps step 0 out of
  // the two walks below.
  if (step == 0) return false;
  board_t open = board;
  open.cells[square] = CellEmpty;
  if (!path_clear(open, king, square)) return false;
  // Goes on beyond the square in the same direction. The loop needs no bound, since the cells
  // around the board hold CellBorder, which is not CellEmpty, and so stop it at the edge.
  int sq = square + step;
  while (open.cells[sq] == CellEmpty) sq += step;
  const int piece = open.cells[sq];
  if (!piece_is_colour(piece, colour_opp(colour))) return false;
  // Steps of 15 and 17 change both rank and file, so only BishopBit counts there; steps of 1 and
  // 16 need RookBit. A rook met on a diagonal therefore pins nothing.
  const bool diagonal = std::abs(step) == 15 || std::abs(step) == 17;
  return (piece & (diagonal ? BishopBit : RookBit)) != 0;
}

TEST_F(AttackTest, DeltaTablesMatchPieceGeometry) {
  // Goes through all 64 * 64 pairs of squares. Many pairs share one delta, so this also proves
  // that the delta alone settles distance, step and attackers wherever on the board the pair lies.
  for (const int f : SquareFrom64) {
    for (const int t : SquareFrom64) {
      const int delta = t - f, df = square_file(t) - square_file(f),
                dr = square_rank(t) - square_rank(f);
      const int adf = std::abs(df), adr = std::abs(dr);
      const int index = delta + DeltaOffset;
      // Files differ by -7 to 7, so the low four bits of a real delta are 0 to 7 or 9 to 15 and
      // never 8.
      ASSERT_TRUE(delta_is_ok(delta));
      EXPECT_EQ(Distance[index], std::max(adf, adr));
      EXPECT_EQ(DeltaIncLine[index], line_step(f, t));
      const bool knight = (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
      EXPECT_EQ(DeltaIncAll[index], knight ? delta : line_step(f, t));
      int mask = 0;
      // Pawns are the only men whose bit depends on direction: White's attack one rank up, Black's
      // one rank down. The other bits are the same for a delta and its negative.
      if (dr == 1 && adf == 1) mask |= WhitePawnBit;
      if (dr == -1 && adf == 1) mask |= BlackPawnBit;
      if (knight) mask |= KnightBit;
      // Delta 0 has equal differences of 0, so without the first condition a man would be listed
      // as attacking his own square.
      if (delta != 0 && adf == adr) mask |= BishopBit;
      if (delta != 0 && (df == 0 || dr == 0)) mask |= RookBit;
      if (delta != 0 && adf <= 1 && adr <= 1) mask |= KingBit;
      EXPECT_EQ(DeltaMask[index], mask) << f << " " << t;
    }
  }
}

TEST_F(AttackTest, TableEdgeValues) {
  EXPECT_EQ(Distance[0 + DeltaOffset], 0);
  // 112 - 7 = 105, which is seven ranks up and seven files to the left.
  EXPECT_EQ(Distance[A8 - H1 + DeltaOffset], 7);
  // Index 15 is delta -104, whose low four bits are 8: no two squares of the board lie that far
  // apart.
  EXPECT_EQ(Distance[15], -1);
  EXPECT_FALSE(delta_is_ok(-104));
  EXPECT_FALSE(delta_is_ok(120));
  EXPECT_EQ(DeltaIncLine[A8 - A1 + DeltaOffset], 16);
  EXPECT_EQ(DeltaIncLine[H8 - A1 + DeltaOffset], 17);
  // 33 is two ranks and one file, a knight's jump: it has no line step, and DeltaIncAll alone
  // keeps it, as itself.
  EXPECT_EQ(DeltaIncLine[33 + DeltaOffset], 0);
  EXPECT_EQ(DeltaIncAll[33 + DeltaOffset], 33);
  // One rank up is reached by rook and king: 64 + 128.
  EXPECT_EQ(DeltaMask[16 + DeltaOffset], 192);
  // One step up a diagonal is reached by bishop, king and White pawn: 32 + 128 + 4. The opposite
  // delta below swaps the White pawn's 4 for the Black pawn's 8.
  EXPECT_EQ(DeltaMask[17 + DeltaOffset], 164);
  EXPECT_EQ(DeltaMask[-17 + DeltaOffset], 168);
  EXPECT_EQ(DeltaMask[33 + DeltaOffset], 16);
  EXPECT_EQ(DeltaMask[32 + DeltaOffset], 64);
  EXPECT_EQ(IncMask[1 + IncOffset], 64);
  EXPECT_EQ(IncMask[15 + IncOffset], 32);
  EXPECT_EQ(IncMask[IncOffset], 0);
  // The range runs well past the 17 on either side that the increment tables cover, so inc_is_ok
  // has to turn down values that could not index them.
  for (int inc = -40; inc <= 40; inc++) {
    const bool king_step = inc == -17 || inc == -16 || inc == -15 || inc == -1 || inc == 1 ||
                           inc == 15 || inc == 16 || inc == 17;
    EXPECT_EQ(inc_is_ok(inc), king_step) << inc;
  }
}

TEST_F(AttackTest, KingZoneEntriesKeepFirstTwoDisplacementsInVisitOrder) {
  // Each displacement must land beside the king, at king = from + delta. For the knight with delta
  // 1, +18 lands on king + 17 and -14 on king - 15. The rook with delta 1 also reaches king - 17
  // by -16, but two displacements are already kept. The bishop with delta -119 stands on h8
  // against a king on a1 and has only -102, six steps down the diagonal to b2.
  const struct {
    int piece;
    int delta;
    std::vector<int> moves;
  } cases[] = {
      {WhiteKnight, 1, {18, -14}}, {WhiteKnight, -1, {14, -18}}, {BlackKnight, 16, {33, 31}},
      {WhiteBishop, 2, {17, -15}}, {WhiteBishop, 16, {17, 15}},  {WhiteRook, 1, {2, 16}},
      {WhiteRook, 16, {1, 32}},    {BlackRook, 17, {1, 16}},     {WhiteQueen, 1, {2, 16}},
      {WhiteQueen, -1, {15, 16}},  {WhiteQueen, 2, {1, 17}},     {BlackQueen, -17, {-16, -1}},
      {WhiteQueen, 32, {16, 17}},  {WhiteBishop, -119, {-102}},
  };
  for (const auto &c : cases) {
    std::vector<int> moves;
    for (const int *d = king_zone_moves(c.piece, c.delta); *d != 0; d++) moves.push_back(*d);
    EXPECT_EQ(moves, c.moves) << c.piece << " " << c.delta;
  }
}

TEST_F(AttackTest, IsAttackedMatchesBruteForce) {
  board_t board;
  for (const char *fen : Positions) {
    board_from_fen(&board, fen);
    // Takes occupied squares as well as empty ones, and asks for both colours on each, so guarded
    // men and attacked enemies are both covered.
    for (const int sq : SquareFrom64) {
      for (int colour = WhiteSide; colour <= BlackSide; colour++) {
        EXPECT_EQ(is_attacked(&board, sq, colour), brute_is_attacked(board, sq, colour))
            << fen << " sq " << sq << " colour " << colour;
      }
    }
  }
}

TEST_F(AttackTest, PawnAttackCountsOnEmptyAndOwnSquares) {
  board_t board;
  board_from_fen(&board, "4k3/8/8/8/8/8/3PP3/4K3 w - - 0 1");
  EXPECT_TRUE(is_attacked(&board, E3, WhiteSide));  // empty square
  EXPECT_TRUE(is_attacked(&board, D3, WhiteSide));
  EXPECT_TRUE(is_attacked(&board, E2, WhiteSide));  // own pawn, guarded by the king
  // The e2 pawn could advance to e4, but an advance is not an attack, and the d2 pawn reaches only
  // c3 and e3.
  EXPECT_FALSE(is_attacked(&board, E4, WhiteSide));
}

TEST_F(AttackTest, IsPinnedMatchesBruteForce) {
  board_t board;
  int pinned = 0;
  for (const char *fen : Positions) {
    board_from_fen(&board, fen);
    for (const int sq : SquareFrom64) {
      // is_pinned is asked about a man, so empty squares have no question to answer, and a king
      // cannot shield himself. Every other man is tried against both kings, since a man of either
      // colour can stand in the way.
      if (board.cells[sq] == CellEmpty || piece_is_king(board.cells[sq])) continue;
      for (int colour = WhiteSide; colour <= BlackSide; colour++) {
        const bool expected = brute_is_pinned(board, sq, colour);
        EXPECT_EQ(is_pinned(&board, sq, colour), expected)
            << fen << " sq " << sq << " colour " << colour;
        pinned += expected;
      }
    }
  }
  // Guards the comparison above against passing on boards where nothing is pinned and both sides
  // merely agree on false.
  EXPECT_GE(pinned, 8);
}

TEST_F(AttackTest, PinNeedsMatchingSliderAndSingleBlocker) {
  // The A1 row covers a ray that leaves the board: seen from the king on e1, nothing lies beyond
  // the rook on a1, and the enemy rook on a3 is on another line.
  const struct {
    const char *fen;
    int square;
    int colour;
    bool pinned;
  } cases[] = {
      {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", E2, WhiteSide, true},
      {"4k3/4r3/8/8/8/8/4n3/4K3 b - - 0 1", E2, WhiteSide, true},     // man of either colour
      {"4k3/4r3/8/8/4P3/8/4N3/4K3 w - - 0 1", E2, WhiteSide, false},  // two men on the segment
      {"4k3/4b3/8/8/8/8/4N3/4K3 w - - 0 1", E2, WhiteSide, false},    // bishop on a file
      {"4k3/8/8/b7/8/8/3N4/4K3 w - - 0 1", D2, WhiteSide, true},
      {"4k3/8/8/8/b7/8/3N4/4K3 w - - 0 1", D2, WhiteSide, false},  // bishop off the line
      {"4k3/8/8/8/r7/8/2N5/4K3 w - - 0 1", C2, WhiteSide, false},  // man not on a king line
      {"4k3/8/8/8/8/r7/8/R3K3 w - - 0 1", A1, WhiteSide, false},
      {"7k/8/8/8/8/2b5/3N4/4K3 w - - 0 1", D2, WhiteSide, true},
      {"7k/8/8/8/8/2r5/3N4/4K3 w - - 0 1", D2, WhiteSide, false},  // rook on a diagonal
  };
  board_t board;
  for (const auto &c : cases) {
    board_from_fen(&board, c.fen);
    EXPECT_EQ(is_pinned(&board, c.square, c.colour), c.pinned) << c.fen;
  }
}

TEST_F(AttackTest, LineIsEmptyMatchesBruteForce) {
  board_t board;
  for (const char *fen : Positions) {
    board_from_fen(&board, fen);
    for (const int f : SquareFrom64) {
      for (const int t : SquareFrom64) {
        // line_is_empty requires a shared line or a knight delta. Everything else has a 0 here and
        // is skipped, including a square paired with itself.
        if (DeltaIncAll[t - f + DeltaOffset] == 0) continue;
        // A zero line_step at this point means a knight's jump, which has no squares between its
        // ends and so counts as empty. The test must come first, because path_clear would not end
        // on such a pair.
        const bool expected = line_step(f, t) == 0 || path_clear(board, f, t);
        EXPECT_EQ(line_is_empty(&board, f, t), expected) << fen << " " << f << " " << t;
      }
    }
  }
}

TEST_F(AttackTest, AttackSetListsCheckersPawnsFirstThenPieceList) {
  board_t board;
  for (const char *fen : Positions) {
    board_from_fen(&board, fen);
    const int me = board.side_to_move, opp = colour_opp(me), king = board_king(&board, me);
    std::vector<int> pawns, pieces;
    for (int i = 0; i < 2; i++) {
      // Steps back against the enemy pawn's direction of travel, then one file to the right and
      // one to the left: for a White king on d2 this tries e3, then c3. Beside an edge the cell
      // read is a border cell, which equals no pawn code.
      const int sq = king - PawnMoveInc[opp] + (i == 0 ? 1 : -1);
      if (board.cells[sq] == PawnMake[opp]) pawns.push_back(sq);
    }
    // Starts at index 1 because index 0 holds the enemy king, who never gives check.
    for (const int *sq = &board.piece_list[opp][1]; *sq != NoSquare; sq++) {
      if (brute_attacks(board, *sq, king)) pieces.push_back(*sq);
    }
    std::vector<int> expected = pawns;
    expected.insert(expected.end(), pieces.begin(), pieces.end());

    attack_t attack;
    attack_set(&attack, &board);
    ASSERT_TRUE(attack_is_ok(&attack)) << fen;
    // Has to be an ASSERT: the loop below indexes `expected` by checker number, and a longer list
    // from attack_set would read past its end.
    ASSERT_EQ(attack.checker_count, static_cast<int>(expected.size())) << fen;
    EXPECT_EQ(attack_checker_count(&board), attack.checker_count) << fen;
    EXPECT_EQ(attack_is_check(&attack), board_is_check(&board)) << fen;
    for (int i = 0; i < attack.checker_count; i++) {
      const int sq = attack.checker_square[i];
      EXPECT_EQ(sq, expected[i]) << fen;
      // The step points from the king to the checker, not the other way round, and stays 0 for a
      // knight or pawn, whose check cannot be blocked.
      EXPECT_EQ(attack.checker_inc[i], piece_is_slider(board.cells[sq]) ? line_step(king, sq) : 0)
          << fen;
    }
  }
}

TEST_F(AttackTest, DoubleCheckByPawnAndBishop) {
  board_t board;
  board_from_fen(&board, "4k3/8/8/6b1/8/2p5/3K4/8 w - - 0 1");
  attack_t attack;
  attack_set(&attack, &board);
  ASSERT_EQ(attack.checker_count, 2);
  EXPECT_EQ(attack.checker_square[0], C3);
  EXPECT_EQ(attack.checker_inc[0], 0);
  EXPECT_EQ(attack.checker_square[1], G5);
  // From d2 to g5 is three files and three ranks up, hence a step of 17, with e3 and f4 empty
  // between.
  EXPECT_EQ(attack.checker_inc[1], 17);
  // Two checkers fill slots 0 and 1, so the terminator takes the third and last slot.
  EXPECT_EQ(attack.checker_square[2], NoSquare);
  EXPECT_EQ(attack.checker_inc[2], 0);

  // The same attack_t is used again without clearing, so its first slot still names c3 unless
  // attack_set writes the terminator even when there are no checkers.
  board_from_fen(&board, StartFen);
  attack_set(&attack, &board);
  EXPECT_EQ(attack.checker_count, 0);
  EXPECT_EQ(attack.checker_square[0], NoSquare);
  EXPECT_EQ(attack.checker_inc[0], 0);
}

TEST_F(AttackTest, ThirdCheckerNeverWrittenPastTwoSlots) {
  board_t board;
  board_from_fen(&board, "4k3/8/8/8/8/3n4/8/r3K3 w - - 0 1");
  // Add a third checker by hand, as no set-up position may have one.
  const int count = board.piece_count[BlackSide];
  // King e1 is already attacked by the knight on d3 and the rook on a1; h1 adds a rook with f1 and
  // g1 empty. Only the cells and the piece list are brought up to date here, while the sums and
  // keys still describe the old position, so this board suits attack queries alone.
  board.cells[H1] = BlackRook;
  board.piece_list[BlackSide][count] = H1;
  // The new rook has overwritten the old end marker, so the list must be closed again one slot
  // later.
  board.piece_list[BlackSide][count + 1] = NoSquare;
  board.list_index[H1] = count;
  board.piece_count[BlackSide]++;
  // The guard lies directly behind the attack_t, so a write beyond its last slot would change it.
  struct {
    attack_t attack;
    int guard;
  } frame{{}, 0x5A5A};
  attack_set(&frame.attack, &board);
  EXPECT_EQ(frame.attack.checker_count, 2);
  EXPECT_TRUE(attack_is_ok(&frame.attack));
  EXPECT_EQ(frame.guard, 0x5A5A);
  // attack_checker_count stores no squares, so it is not held to two and reports all three.
  EXPECT_EQ(attack_checker_count(&board), 3);
}

// Squares next to the king that the man on from attacks (brute force).
bool brute_hits_king_zone(const board_t &board, int from, int king) {
  for (const int inc : KingInc) {
    // Zero is skipped because it would name the king's own square, and neighbours beyond the edge
    // are left out, since no man can attack them.
    if (inc != 0 && square_is_ok(king + inc) && brute_attacks(board, from, king + inc)) return true;
  }
  return false;
}

TEST_F(AttackTest, PieceAttackKingOnlyReportsRealKingZoneAttacks) {
  board_t board;
  int hits = 0;
  for (const char *fen : Positions) {
    board_from_fen(&board, fen);
    for (int colour = WhiteSide; colour <= BlackSide; colour++) {
      const int king = board_king(&board, colour_opp(colour));
      for (const int *sq = &board.piece_list[colour][1]; *sq != NoSquare; sq++) {
        const int piece = board.cells[*sq];
        const bool hit = piece_attack_king(&board, piece, *sq, king);
        if (hit) {
          // Tested in one direction only. A king-zone entry keeps at most two displacements, so
          // piece_attack_king may return false although a third one would reach the zone; a true
          // answer, though, must be backed by a real attack.
          EXPECT_TRUE(brute_hits_king_zone(board, *sq, king)) << fen << " " << *sq;
        }
        hits += hit;
      }
    }
  }
  // Without a minimum, a query that always answered false would pass the loop above.
  EXPECT_GE(hits, 10);
}

TEST_F(AttackTest, QueenBesideKingTriesOnlyBlockedAndNorthSteps) {
  board_t board;
  // Queen d4 west of the king e4: +2 crosses the king itself, +16 lands on d5.
  board_from_fen(&board, "k7/8/8/8/3QK3/8/8/8 w - - 0 1");
  // The king given is the queen's own, which is allowed because the query takes only his square.
  // The +16 step has no square between its ends, so nothing can block it.
  EXPECT_TRUE(piece_attack_king(&board, WhiteQueen, D4, E4));
  board_from_fen(&board, "k7/8/8/3P4/3QK3/8/8/8 w - - 0 1");
  // d5 itself may hold anything: the queen still reaches it.
  EXPECT_TRUE(piece_attack_king(&board, WhiteQueen, D4, E4));
}

TEST_F(AttackTest, PieceAttackKingRespectsBlockers) {
  board_t board;
  // Bishop c1 reaches e3, next to the king on e4, only through d2.
  board_from_fen(&board, "7k/8/8/8/4K3/8/8/2B5 w - - 0 1");
  // d2 is empty, so the bishop's diagonal is open as far as e3, directly below the king.
  EXPECT_TRUE(piece_attack_king(&board, WhiteBishop, C1, E4));
  board_from_fen(&board, "7k/8/8/8/4K3/8/3P4/2B5 w - - 0 1");
  // Every square of this diagonal that touches the king lies beyond d2, so the one pawn shuts off
  // all of them.
  EXPECT_FALSE(piece_attack_king(&board, WhiteBishop, C1, E4));
  // Knight b1 reaches d2, next to the king on e3; blockers never matter to it.
  board_from_fen(&board, "7k/8/8/8/8/4K3/PPP5/1N6 w - - 0 1");
  EXPECT_TRUE(piece_attack_king(&board, WhiteKnight, B1, E3));
  board_from_fen(&board, "7k/8/8/8/8/8/8/1N3K2 w - - 0 1");
  // From b1 the knight reaches a3, c3 and d2, all far from h8.
  EXPECT_FALSE(piece_attack_king(&board, WhiteKnight, B1, H8));
}

}  // namespace
