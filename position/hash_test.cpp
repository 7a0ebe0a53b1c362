/*
 * Checks the position, pawn and material keys against fixed values and against each other. Most
 * tests load positions with board_from_fen and compare the keys found on the board, using pairs
 * that differ in a chosen respect to show what a key depends on. Two tests look at the Random64
 * and Castle64 tables directly, since the keys are built from their entries.
 */
#include <gtest/gtest.h>

#include <set>

#include "position/board.h"
#include "position/fen.h"
#include "position/hash.h"
#include "tests/support/tables.h"

namespace {

class HashTest : public ::testing::Test {
 protected:
  // GoogleTest runs this before each test on a new fixture object, so no board state carries over
  // between tests.
  void SetUp() override { tables_init(); }
  board_t board{};
};

// The en-passant rows cover both outcomes. After e4 no Black pawn stands beside e4, so
// board_from_fen drops e3 and the key has no en-passant term; in the f6 row the White pawn on e5
// can capture, so the target stays and its file is hashed.
TEST_F(HashTest, PositionKeysMatchPublishedBookKeys) {
  const struct {
    const char *fen;
    uint64_t key;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463B96181691FC9CULL},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823C9B50FD114196ULL},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756B94461C50FB0ULL},
      {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662FAFB965DB29D4ULL},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22A48B5A8E47FF78ULL},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 1 3", 0x652A607CA3F242C1ULL},
      {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 2 4", 0x00FDD303C946BDD9ULL},
      {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", 0x3C8123EA7B067637ULL},
      {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 1 4", 0x5C3F9B829B279560ULL},
  };
  for (const auto &c : cases) {
    board_from_fen(&board, c.fen);
    EXPECT_EQ(board.position_key, c.key) << c.fen;
  }
}

// The indices sample the borders of the table's sections: 767 is the last piece entry (12 * 64 -
// 1), 768 and 771 bound the castling entries, 772 and 779 the en-passant files, and 780 is the
// turn entry.
TEST_F(HashTest, TableEntriesAreTheBookValues) {
  const struct {
    int index;
    uint64_t value;
  } cases[] = {
      {0, 0x9D39247E33776D41ULL},   {7, 0xE83A908FF2FB60CAULL},   {63, 0xEC16CA8AEA98AD76ULL},
      {64, 0x5355F900C2A82DC7ULL},  {65, 0x07FB9F855A997142ULL},  {767, 0xD20D8C88C8FFE65FULL},
      {768, 0x31D71DCE64B2C310ULL}, {771, 0x1EF6E6DBB1961EC9ULL}, {772, 0x70CC73D90BC26E24ULL},
      {779, 0x67A34DAC4356550BULL}, {780, 0xF8D626AAAF278509ULL},
  };
  for (const auto &c : cases) EXPECT_EQ(Random64[c.index], c.value) << c.index;
  // Equal entries would cancel under XOR and make different positions share a key, so the set must
  // keep its full size.
  std::set<uint64_t> distinct(Random64, Random64 + Random64Size);
  EXPECT_EQ(distinct.size(), static_cast<size_t>(Random64Size));
}

TEST_F(HashTest, CastleKeysCombineRightBits) {
  EXPECT_EQ(Castle64[0], 0u);
  EXPECT_EQ(Castle64[5], Random64[768] ^ Random64[770]);
  EXPECT_EQ(Castle64[15], Random64[768] ^ Random64[769] ^ Random64[770] ^ Random64[771]);
  for (int f = 0; f < 16; f++) {
    // This property lets a change of rights be applied as one XOR: going from 15 to 12 changes the
    // key by Castle64[3].
    for (int g = 0; g < 16; g++) EXPECT_EQ(Castle64[f] ^ Castle64[g], Castle64[f ^ g]);
  }
}

TEST_F(HashTest, SideToMoveChangesOnlyPositionKeyByTurnEntry) {
  board_t other{};
  board_from_fen(&board, "r3k2r/pp3ppp/8/8/8/8/PP3PPP/R3K2R w KQkq - 0 1");
  board_from_fen(&other, "r3k2r/pp3ppp/8/8/8/8/PP3PPP/R3K2R b KQkq - 0 1");
  EXPECT_EQ(board.position_key ^ other.position_key, Random64[TurnKeyIndex]);
  EXPECT_EQ(board.pawn_structure_key, other.pawn_structure_key);
  EXPECT_EQ(board.material_mix_key, other.material_mix_key);
}

TEST_F(HashTest, MaterialKeyDependsOnlyOnCounts) {
  board_t other{};
  board_from_fen(&board, StartFen);
  // Knights and rooks stand elsewhere, and turn and castling rights differ, but each piece count
  // equals that of the start position.
  board_from_fen(&other, "1nbqkbr1/pppppppp/r6n/8/8/N4N2/PPPPPPPP/R1BQKB1R b - - 0 1");
  EXPECT_EQ(board.material_mix_key, other.material_mix_key);
  EXPECT_NE(board.pawn_structure_key, 0u);
  board_from_fen(&other, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKB1R w KQkq - 0 1");
  EXPECT_NE(board.material_mix_key, other.material_mix_key);
  // One White knight less: the key loses exactly the term of the second knight.
  EXPECT_EQ(board.material_mix_key ^ other.material_mix_key, hash_material_term(WhiteKnight12, 1));
}

TEST_F(HashTest, PawnKeyHoldsOnlyPawns) {
  board_t other{};
  board_from_fen(&board, "4k3/pp6/8/8/8/8/5PP1/4K3 w - - 0 1");
  // Adds a rook and a queen, moves the White king and changes the turn and halfmove number,
  // leaving the four pawns alone.
  board_from_fen(&other, "r3k3/pp6/8/8/8/8/5PP1/Q5K1 b - - 9 1");
  EXPECT_EQ(board.pawn_structure_key, other.pawn_structure_key);
  EXPECT_EQ(board.pawn_structure_key,
            hash_piece_key(BlackPawn, A7) ^ hash_piece_key(BlackPawn, B7) ^
                hash_piece_key(WhitePawn, F2) ^ hash_piece_key(WhitePawn, G2));
}

}  // namespace
