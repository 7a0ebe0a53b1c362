#include "eval/pawn.h"

#include "eval/eval.h"

#include <gtest/gtest.h>
#include <cstring>

#include "position/board.h"
#include "position/fen.h"
#include "tests/support/eval_tables.h"

namespace {

class PawnTest : public ::testing::Test {
 protected:
  void SetUp() override { eval_tables_init(); }

  pawn_info_t info_of(const char *fen) {
    board_from_fen(&board, fen);
    pawn_info_t info;
    pawn_get_info(&test_eval_context()->pawns, test_eval_params()->pawn_weight, &info, &board);
    return info;
  }

  board_t board{};
};

TEST_F(PawnTest, QuadRisesFromTheFourthToTheSeventhRank) {
  const int expected[16] = {10, 10, 10, 10, 10, 10, 10, 16, 28, 46, 70, 10, 10, 10, 10, 10};
  for (int rank = 0; rank < 16; rank++) EXPECT_EQ(pawn_quad(10, 70, rank), expected[rank]) << rank;
  EXPECT_EQ(pawn_quad(5, 55, 8), 5 + (77 * 50 + 128) / 256);
}

TEST_F(PawnTest, StartPositionHasNoWeaknessesAndFourDarkPawnsEach) {
  const pawn_info_t info = info_of(StartFen);
  EXPECT_EQ(info.pawn_opening, 0);
  EXPECT_EQ(info.pawn_endgame, 0);
  for (int colour = 0; colour < 2; colour++) {
    EXPECT_EQ(info.home_rank_flags[colour], 1);
    EXPECT_EQ(info.dark_pawns[colour], 4);
    EXPECT_EQ(info.passed_files[colour], 0);
    EXPECT_EQ(info.weak_open_files[colour], 0);
    EXPECT_EQ(info.lone_file_square[colour], 0);
  }
}

TEST_F(PawnTest, StructuresScoreTheirWeaknesses) {
  const struct {
    const char *fen;
    int opening, endgame;
    int passed_white, weak_white, lone_white, lone_black;
  } cases[] = {
      // a lone pawn: isolated with an open file, passed
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", -22, -22, 1 << 4, 1 << 4, 0x78, 0},
      // c2 and c3: the front pawn is doubled; both isolated, the rear one behind its own pawn
      {"4k3/8/8/8/8/2P5/2P5/4K3 w - - 0 1", -10 - 10 - 20, -20 - 18 - 20, 1 << 2, 1 << 2, 0x66, 0},
      // a black pawn alone on a7: its square seen from Black's side is a2
      {"4k3/p7/8/8/8/8/8/4K3 w - - 0 1", 18, 18, 0, 0, 0, 0x54},
      // side by side on d4 and e4: one partner bonus, both passed
      {"4k3/8/8/8/3PP3/8/8/4K3 w - - 0 1", 6, 6, (1 << 3) | (1 << 4), 0, 0, 0},
      // d4 and e5: no partner, and no weakness
      {"4k3/8/8/4P3/3P4/8/8/4K3 w - - 0 1", 0, 0, (1 << 3) | (1 << 4), 0, 0, 0},
      // c4 and e4 are candidates (one supporter each against one enemy pawn ahead), d3 is held
      // back but not backward, Black's d5 is isolated with a pawn ahead on its file
      {"4k3/8/8/3p4/2P1P3/3P4/8/4K3 w - - 0 1", 10 + 10 + 12, 20 + 20 + 22, 0, 0, 0, 0},
      // d3 cannot step up to e4 past the c5 pawn: backward on an open file; e4 is passed;
      // Black's c5 is isolated on an open file
      {"4k3/8/8/2p5/4P3/3P4/8/4K3 w - - 0 1", -18 + 20, -12 + 20, 1 << 4, 1 << 3, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fen);
    const pawn_info_t info = info_of(c.fen);
    EXPECT_EQ(info.pawn_opening, c.opening);
    EXPECT_EQ(info.pawn_endgame, c.endgame);
    EXPECT_EQ(info.passed_files[WhiteSide], c.passed_white);
    EXPECT_EQ(info.weak_open_files[WhiteSide], c.weak_white);
    EXPECT_EQ(info.lone_file_square[WhiteSide], c.lone_white);
    EXPECT_EQ(info.lone_file_square[BlackSide], c.lone_black);
  }
}

TEST_F(PawnTest, LoneFileSquareNeedsNoEnemyPawnAheadOnANeighbouringFile) {
  EXPECT_EQ(info_of("4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1").lone_file_square[WhiteSide], 0x68);
  EXPECT_EQ(info_of("4k3/8/5p2/8/8/4P3/4P3/4K3 w - - 0 1").lone_file_square[WhiteSide], 0);
  EXPECT_EQ(info_of("4k3/8/8/8/8/4P3/3P4/4K3 w - - 0 1").lone_file_square[WhiteSide], 0);
}

TEST(PawnOptionsTest, PawnStructureZeroKeepsTheFactsButNotTheScore) {
  eval_tables_init();
  eval_params_t params;
  eval_params_build(&params, eval_settings_with({{"Pawn Structure", "0"}}));
  static board_t board;
  board_from_fen(&board, "4k3/8/8/8/4P3/8/8/4K3 w - - 0 1");
  static pawn_table_t table;
  pawn_clear(&table);
  pawn_info_t info;
  pawn_get_info(&table, params.pawn_weight, &info, &board);
  EXPECT_EQ(info.pawn_opening, 0);
  EXPECT_EQ(info.pawn_endgame, 0);
  EXPECT_EQ(info.passed_files[WhiteSide], 1 << 4);
  EXPECT_EQ(info.weak_open_files[WhiteSide], 1 << 4);
  EXPECT_EQ(info.lone_file_square[WhiteSide], 0x78);
}

TEST_F(PawnTest, TableHitsEqualFreshComputations) {
  const char *fens[] = {StartFen, "4k3/8/8/3p4/2P1P3/3P4/8/4K3 w - - 0 1",
                        "r1bqkb1r/pp3ppp/2n1pn2/2pp4/3P4/2PBPN2/PP3PPP/RNBQK2R w KQkq - 0 6"};
  for (const char *fen : fens) {
    SCOPED_TRACE(fen);
    const pawn_info_t first = info_of(fen);
    const pawn_info_t hit = info_of(fen);
    pawn_clear(&test_eval_context()->pawns);
    const pawn_info_t fresh = info_of(fen);
    EXPECT_EQ(std::memcmp(&first, &hit, sizeof first), 0);
    EXPECT_EQ(std::memcmp(&first, &fresh, sizeof first), 0);
  }
}

}  // namespace
