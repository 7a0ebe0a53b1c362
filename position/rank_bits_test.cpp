/*
 * Checks the rank tables and the set tables by hand-picked edge entries, by relations between
 * tables, and against the standard bit functions. The fixture calls tables_init before each test,
 * so no test depends on another having run.
 */
#include <gtest/gtest.h>

#include <bit>

#include "position/rank_bits.h"
#include "tests/support/tables.h"

namespace {

class RankBitsTest : public ::testing::Test {
 protected:
  void SetUp() override { tables_init(); }
};

TEST_F(RankBitsTest, EdgeValues) {
  // 0x90 has bits 4 and 7, hence rank indexes 8 and 11. BitAhead3 at 9 would take in 10, 11 and
  // 12, but 12 adds nothing, leaving 64 + 128 = 192.
  const struct {
    const int *table;
    int index;
    int value;
  } cases[] = {
      {BitFirst, 0, 11},    {BitLast, 0, 4},    {BitCount, 0, 0},    {BitRev, 1, 128},
      {BitRev, 6, 96},      {BitGT, 11, 0},     {BitLT, 4, 0},       {BitGE, 4, 255},
      {BitAhead2, 10, 128}, {BitAhead1, 11, 0}, {BitAhead3, 9, 192}, {BitLE, 4, 1},
      {BitLT, 11, 127},     {BitEQ, 5, 2},      {BitEQ, 12, 0},      {BitFirst, 0x90, 8},
      {BitLast, 0x90, 11},  {BitFirst, 1, 4},   {BitLast, 1, 4},
  };
  for (const auto &c : cases) EXPECT_EQ(c.table[c.index], c.value) << c.index;
}

TEST_F(RankBitsTest, RankTablesAreZeroOffTheBoard) {
  for (const int *table : {BitEQ, BitLT, BitLE, BitGT, BitGE, BitAhead1, BitAhead2, BitAhead3}) {
    for (int r = 0; r < 16; r++) {
      if (r < 4 || r > 11) {
        EXPECT_EQ(table[r], 0) << r;
      }
    }
  }
  for (int r = 4; r <= 11; r++) {
    EXPECT_EQ(BitLT[r] | BitEQ[r] | BitGT[r], 255);
    EXPECT_EQ(BitLT[r] & BitGT[r], 0);
    EXPECT_EQ(BitGE[r], BitGT[r] | BitEQ[r]);
  }
}

TEST_F(RankBitsTest, SetTablesAgreeWithBitOperations) {
  // Starts at 1 because the empty set follows a convention of its own: countr_zero gives 32 there,
  // making 36 where the table holds 11.
  for (int set = 1; set < 256; set++) {
    const unsigned u = static_cast<unsigned>(set);
    EXPECT_EQ(BitCount[set], std::popcount(u));
    EXPECT_EQ(BitFirst[set], 4 + std::countr_zero(u));
    // Takes unsigned as 32 bits wide: 0x90 has 24 leading zeros, so 4 + 31 - 24 = 11.
    EXPECT_EQ(BitLast[set], 4 + 31 - std::countl_zero(u));
    EXPECT_EQ(BitRev[BitRev[set]], set);
    // Reversal sends bit b to 7 - b, so rank index i becomes 15 - i and the highest rank becomes
    // the lowest.
    EXPECT_EQ(BitFirst[BitRev[set]], 15 - BitLast[set]);
  }
}

}  // namespace
