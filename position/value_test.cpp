#include <gtest/gtest.h>

#include <cstdlib>

#include "position/piece.h"
#include "position/value.h"
#include "tests/support/tables.h"

namespace {

TEST(ValueTest, MateConversions) {
  const struct {
    int value;
    int mate;
  } cases[] = {
      {ValueLimit - 1, 1},
      {ValueLimit - 2, 1},
      {ValueLimit - 3, 2},
      {ValueLimit - 10, 5},
      {-(ValueLimit - 2), -1},
      {-(ValueLimit - 1), 0},
      {-(ValueLimit - 3), -1},
      {-ValueLimit, 0},
      {ValueMateBound, 0},
      {-ValueMateBound, 0},
      {ValueMateBound + 1, 128},
      {0, 0},
      {350, 0},
  };
  for (const auto &c : cases) EXPECT_EQ(value_to_mate(c.value), c.mate) << c.value;
}

TEST(ValueTest, TranspositionHeightRoundTrip) {
  EXPECT_EQ(value_to_trans(ValueLimit - 10, 5), ValueLimit - 5);
  EXPECT_EQ(value_from_trans(ValueLimit - 5, 5), ValueLimit - 10);
  EXPECT_EQ(value_to_trans(-(ValueLimit - 10), 5), -(ValueLimit - 5));
  for (const int value : {-ValueLimit + 3, -ValueMateBound - 1, -ValueMateBound, -1, 0, 77,
                          ValueMateBound, ValueMateBound + 1, ValueLimit}) {
    for (const int height : {0, 1, 7}) {
      const int stored = value_to_trans(value, height);
      EXPECT_EQ(value_from_trans(stored, height), value) << value << " " << height;
      if (!value_is_decisive(value)) {
        EXPECT_EQ(stored, value);
      }
    }
  }
}

// Table scores count plies from the root like mates, in their own band: they keep their
// distance through the transposition table and are never reported as mates.
TEST(ValueTest, TableScoresLieBetweenEvaluationsAndMates) {
  EXPECT_LT(ValueTbBound, ValueTbWin - 254);
  EXPECT_LT(ValueTbWin, ValueMateBound + 1);
  for (const int height : {0, 1, 100, 254}) {
    for (const int value : {ValueTbWin - height, -(ValueTbWin - height)}) {
      SCOPED_TRACE(value);
      EXPECT_TRUE(value_is_decisive(value));
      EXPECT_FALSE(value_is_mate(value));
      EXPECT_EQ(value_to_mate(value), 0);
      // Found at `height` from the root, stored at a node 3 plies deep, read there again.
      const int stored = value_to_trans(value, 3);
      EXPECT_EQ(std::abs(stored), std::abs(value) + 3);
      EXPECT_EQ(value_from_trans(stored, 3), value);
    }
  }
  EXPECT_FALSE(value_is_decisive(ValueTbBound));
  EXPECT_FALSE(value_is_decisive(-ValueTbBound));
  EXPECT_TRUE(value_is_decisive(ValueLimit - 1));
}

TEST(ValueTest, RangeAndMatePredicates) {
  EXPECT_TRUE(value_is_ok(ValueLimit));
  EXPECT_FALSE(value_is_ok(ValueLimit + 1));
  EXPECT_TRUE(range_is_ok(-1, 0));
  EXPECT_FALSE(range_is_ok(0, 0));
  EXPECT_FALSE(range_is_ok(-ValueLimit - 1, 0));
  EXPECT_FALSE(value_is_mate(ValueMateBound));
  EXPECT_TRUE(value_is_mate(ValueMateBound + 1));
  EXPECT_TRUE(value_is_mate(-ValueMateBound - 1));
}

// Both colours count alike, the kinds in their usual order, a knight as much as a bishop; the
// value of a pawn is the unit of the whole scale. Cells that hold no man count nothing, and
// codes that are no cell at all are marked invalid.
TEST(ValueTest, PieceValuesAreColourBlindAndOrderedByKind) {
  tables_init();
  const int white[] = {WhitePawn, WhiteKnight, WhiteBishop, WhiteRook, WhiteQueen, WhiteKing};
  const int black[] = {BlackPawn, BlackKnight, BlackBishop, BlackRook, BlackQueen, BlackKing};
  const int named[] = {ValuePawn, ValueKnight, ValueBishop, ValueRook, ValueQueen, ValueKing};
  for (int kind = 0; kind < 6; kind++) {
    EXPECT_EQ(ValuePiece[white[kind]], named[kind]) << kind;
    EXPECT_EQ(ValuePiece[white[kind]], ValuePiece[black[kind]]) << kind;
    if (kind > 0 && kind != 2) {
      EXPECT_GT(ValuePiece[white[kind]], ValuePiece[white[kind - 1]]) << kind;
    }
  }
  EXPECT_EQ(ValuePiece[WhiteKnight], ValuePiece[WhiteBishop]);
  EXPECT_EQ(ValuePiece[WhitePawn], ValuePawn);
  EXPECT_EQ(ValuePiece[CellEmpty], 0);
  EXPECT_EQ(ValuePiece[CellBorder], 0);
  for (int code = 0; code < 256; code++) {
    if (code == CellEmpty || code == CellBorder || piece_is_ok(code)) continue;
    EXPECT_EQ(ValuePiece[code], -1) << code;
  }
}

}  // namespace
