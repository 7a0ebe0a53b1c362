/*
 * Builds piece-square tables with pst_build under chosen option settings and compares single
 * entries with fixed numbers. The fixture holds one table, which build refills, and expect_entries
 * looks up each listed piece, square and stage in it. Further tests check the color mirror over
 * the whole table, how the percentage weights scale entries, and the sums a board keeps once the
 * table is attached.
 */
#include "eval/pst.h"

#include <gtest/gtest.h>

#include <cstring>

#include "position/board.h"
#include "position/fen.h"
#include "tests/support/eval_tables.h"
#include "tests/support/tables.h"

namespace {

// Each test builds its own table.
class PstTest : public ::testing::Test {
 protected:
  void SetUp() override { tables_init(); }
  void build(const eval_settings_t &settings) { pst_build(&table, settings); }
  // A board given this table keeps its address, so the table must outlive the board; the one board
  // here is local to its test.
  psq_table_t table{};
};

struct pst_case_t {
  int piece12;
  const char *square;
  int stage;
  int value;
};

// Maps a1 to 0 and h8 to 63, rank by rank: "e4" gives 3 * 8 + 4 = 28. The name must be a lowercase
// file letter and a rank digit, as nothing is checked.
int sq64(const char *name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

void expect_entries(const psq_table_t &table, const pst_case_t *cases, int count) {
  for (int i = 0; i < count; i++) {
    const pst_case_t &c = cases[i];
    // EXPECT lets the loop go on after a mismatch, so one run reports every wrong entry.
    EXPECT_EQ(table.values[c.piece12][sq64(c.square)][c.stage], c.value)
        << "piece " << c.piece12 << " on " << c.square << " stage " << c.stage;
  }
}

constexpr int O = StageOpening, E = StageEndgame;

TEST_F(PstTest, DefaultOptionsGiveTheReferenceEntries) {
  build(eval_settings_with());
  const pst_case_t cases[] = {
      {WhitePawn12, "a4", O, -15},
      {WhitePawn12, "d2", O, 5},
      {WhitePawn12, "d3", O, 15},
      {WhitePawn12, "e4", O, 25},
      {WhitePawn12, "e5", O, 15},
      {WhitePawn12, "e4", E, 0},
      {WhiteKnight12, "a1", O, -50},
      {WhiteKnight12, "b1", O, -40},
      {WhiteKnight12, "a8", O, -135},
      {WhiteKnight12, "h8", O, -135},
      {WhiteKnight12, "d5", O, 20},
      {WhiteKnight12, "e6", O, 20},
      {WhiteKnight12, "a1", E, -40},
      {WhiteKnight12, "d4", E, 10},
      {WhiteBishop12, "a1", O, -18},
      {WhiteBishop12, "d4", O, 8},
      {WhiteBishop12, "a8", O, -8},
      {WhiteBishop12, "a1", E, -18},
      {WhiteBishop12, "e4", E, 6},
      {WhiteRook12, "a5", O, -6},
      {WhiteRook12, "d3", O, 3},
      {WhiteRook12, "d3", E, 0},
      {WhiteQueen12, "c1", O, -5},
      {WhiteQueen12, "c2", O, 0},
      {WhiteQueen12, "a1", E, -24},
      {WhiteQueen12, "d4", E, 8},
      {WhiteKing12, "a1", O, 40},
      {WhiteKing12, "b1", O, 50},
      {WhiteKing12, "g1", O, 50},
      {WhiteKing12, "d1", O, 10},
      {WhiteKing12, "e1", O, 10},
      {WhiteKing12, "d8", O, -70},
      {WhiteKing12, "a1", E, -72},
      {WhiteKing12, "d4", E, 24},
      // Black entries are the negated mirror.
      {BlackKnight12, "a1", O, 135},
      {BlackPawn12, "e5", O, -25},
  };
  expect_entries(table, cases, sizeof cases / sizeof cases[0]);
}

// Uses a weight that leaves fractions: truncation toward zero turns x and -x into opposite values,
// where rounding down would break the mirror.
TEST_F(PstTest, EveryBlackEntryIsTheNegatedMirrorOfWhite) {
  build(eval_settings_with({{"Alt Knight SQT", "true"}, {"Piece Activity", "170"}}));
  // White codes are even and the Black piece of the same kind is the next one up.
  for (int white = 0; white < PieceNb; white += 2)
    for (int sq = 0; sq < 64; sq++)
      for (int stage = 0; stage < StageNb; stage++) {
        // XOR with 56 flips the rank and keeps the file, so a1 (0) pairs with a8 (56).
        ASSERT_EQ(table.values[white + 1][sq][stage], -table.values[white][sq ^ 56][stage]);
      }
}

TEST_F(PstTest, WeightsScaleAfterAdditionAndTruncateTowardZero) {
  struct {
    const char *name;
    const char *value;
    pst_case_t entry;
  } cases[] = {
      {"Piece Activity", "0", {WhiteKnight12, "d5", O, 0}},
      {"Piece Activity", "0", {WhiteKing12, "g1", O, 50}},
      {"Piece Activity", "0", {WhiteKing12, "d4", E, 0}},
      {"Piece Activity", "0", {WhitePawn12, "e4", O, 25}},
      {"Piece Activity", "200", {WhiteKnight12, "a8", O, -270}},
      {"Pawn Structure", "50", {WhitePawn12, "e4", O, 12}},
      {"Pawn Structure", "50", {WhitePawn12, "a3", O, -7}},
      {"Alt Pawn SQT", "true", {WhitePawn12, "e4", O, 12}},
      {"Alt Pawn SQT", "true", {WhitePawn12, "e4", E, 7}},
  };
  for (const auto &c : cases) {
    // The same table is refilled for each row, so a build that added to old entries would fail
    // here.
    build(eval_settings_with({{c.name, c.value}}));
    expect_entries(table, &c.entry, 1);
  }
}

// A weight of 0 would wipe out any scaled entry, so the 8s show that the weight is not applied.
TEST_F(PstTest, AltBishopIgnoresPieceActivity) {
  build(eval_settings_with({{"Alt Bishop SQT", "true"}, {"Piece Activity", "0"}}));
  EXPECT_EQ(table.values[WhiteBishop12][sq64("b2")][O], 8);
  EXPECT_EQ(table.values[WhiteBishop12][sq64("b2")][E], 8);
}

TEST_F(PstTest, BoardSumsTheTable) {
  build(eval_settings_with());
  board_t board;
  board_from_fen(&board, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  board_set_pst(&board, &table);
  EXPECT_EQ(board.pst_opening, 0);
  board_from_fen(&board, StartFen);
  board_set_pst(&board, &table);
  EXPECT_EQ(board.pst_opening, board_opening(&board));
  EXPECT_EQ(board.pst_opening, 0);  // symmetric position
  // Knights on d5 (20) and a8 (Black's mirror of a1: +50), kings on e1 (10) and e8 (-10).
  board_from_fen(&board, "n3k3/8/8/3N4/8/8/8/4K3 w - - 0 1");
  // Reading a FEN detaches the table set before, so board_set_pst has to follow each
  // board_from_fen.
  EXPECT_EQ(board.pst, &PsqNone);
  EXPECT_EQ(board.pst_opening, 0);
  board_set_pst(&board, &table);
  EXPECT_EQ(board.pst, &table);
  // The total is 70; the symmetric positions above would sum to 0 even with an empty table.
  EXPECT_EQ(board.pst_opening, 20 + 50 + 10 - 10);
}

}  // namespace
