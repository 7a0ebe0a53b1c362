#include <gtest/gtest.h>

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
      if (!value_is_mate(value)) {
        EXPECT_EQ(stored, value);
      }
    }
  }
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

TEST(ValueTest, PieceValues) {
  tables_init();
  const struct {
    int piece;
    int value;
  } cases[] = {
      {CellEmpty, 0},     {CellBorder, 0},    {WhitePawn, 100}, {BlackPawn, 100},
      {WhiteKnight, 325}, {BlackBishop, 325}, {WhiteRook, 500}, {BlackQueen, 1000},
      {WhiteKing, 10000}, {BlackKing, 10000}, {1, -1},          {255, -1},
  };
  for (const auto &c : cases) EXPECT_EQ(ValuePiece[c.piece], c.value) << c.piece;
}

}  // namespace
