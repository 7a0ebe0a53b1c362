#include "eval/material.h"

#include "eval/eval.h"

#include <gtest/gtest.h>
#include <cstring>

#include "position/board.h"
#include "position/fen.h"
#include "tests/support/eval_tables.h"

namespace {

class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override { eval_tables_init(); }

  material_info_t info_of(const char *fen) {
    board_from_fen(&board, fen);
    material_info_t info;
    material_get_info(&test_eval_context()->material, test_eval_params()->material, &info, &board);
    return info;
  }

  board_t board{};
};

TEST_F(MaterialTest, StartPositionIsBalancedOpeningWithBothKingsInDanger) {
  const material_info_t info = info_of(StartFen);
  EXPECT_EQ(info.game_phase, 0);
  EXPECT_EQ(info.material_opening, 0);
  EXPECT_EQ(info.material_endgame, 0);
  EXPECT_EQ(info.ending_kind, EndingNone);
  EXPECT_EQ(info.ending_flags, 0);
  EXPECT_EQ(info.draw_scale[WhiteSide], 16);
  EXPECT_EQ(info.draw_scale[BlackSide], 16);
  EXPECT_EQ(info.side_flags[WhiteSide], KingDangerFlag);
  EXPECT_EQ(info.side_flags[BlackSide], KingDangerFlag);
}

TEST_F(MaterialTest, DrawScalesEndingsAndFlagsFollowTheMaterial) {
  const struct {
    const char *fen;
    int white_scale, black_scale, ending_kind, ending_flags, white_flags;
  } cases[] = {
      // bare kings
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 2, 2, EndingNone, FewMenFlag, 0},
      // a knight alone cannot win
      {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", 0, 2, EndingNone, FewMenFlag, 0},
      // two knights win only against a pawn, and then rarely
      {"4k3/4p3/8/8/8/8/8/3NKN2 w - - 0 1", 1, 8, EndingNone, 0, 0},
      {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", 0, 2, EndingNone, FewMenFlag, 0},
      // two bishops against a knight
      {"4k3/8/8/8/8/4n3/8/2B1KB2 w - - 0 1", 8, 0, EndingNone, 0, 0},
      // rook and pawn against rook
      {"4k3/r7/8/8/8/8/4P3/4K2R w - - 0 1", 16, 2, EndingWhiteRookPawn, 0, 0},
      {"4k3/4p3/8/8/8/8/R7/4K2r w - - 0 1", 2, 16, EndingBlackRookPawn, 0, 0},
      // bishop and pawn against rook
      {"4k3/r7/8/8/8/8/4P3/4KB2 w - - 0 1", 4, 2, EndingNone, 0, BishopPawnsFlag | BlockadeFlag},
      // bishop and pawn against bishop
      {"4k3/b7/8/8/8/8/4P3/4KB2 w - - 0 1", 4, 0, EndingWhiteBishopPawn, BishopEndingFlag,
       BishopPawnsFlag | BlockadeFlag},
      {"4kb2/4p3/8/8/8/8/8/2B1K3 w - - 0 1", 0, 4, EndingBlackBishopPawn, BishopEndingFlag, 0},
      // knight and pawn against a piece
      {"4k3/b7/8/8/8/8/4P3/4KN2 w - - 0 1", 4, 0, EndingNone, 0, KnightPawnFlag},
      // two pawns always keep their winning chances
      {"4k3/8/8/8/8/8/3PP3/4K3 w - - 0 1", 16, 2, EndingNone, FewMenFlag, BishopPawnsFlag},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fen);
    const material_info_t info = info_of(c.fen);
    EXPECT_EQ(info.draw_scale[WhiteSide], c.white_scale);
    EXPECT_EQ(info.draw_scale[BlackSide], c.black_scale);
    EXPECT_EQ(info.ending_kind, c.ending_kind);
    EXPECT_EQ(info.ending_flags, c.ending_flags);
    EXPECT_EQ(info.side_flags[WhiteSide], c.white_flags);
  }
}

TEST_F(MaterialTest, GamePhaseRisesAsPiecesLeave) {
  const struct {
    const char *fen;
    int phase;
  } cases[] = {
      {StartFen, 0},
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1", 256},
      // one queen and one rook per side gone: 12 of 24 left
      {"1nb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/1NB1KBNR w Kk - 0 1", 128},
      // a single knight left: (1 * 256 + 12) / 24
      {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", 245},
      {"4k1n1/8/8/8/8/8/8/4K3 w - - 0 1", 245},
      // one minor short of all the pieces
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKB1R w KQkq - 0 1", 11},
      // promoted queens drive the count below zero: still the opening
      {"rnbqkbnr/8/8/8/8/8/8/QQQQKQQQ w kq - 0 1", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fen);
    EXPECT_EQ(info_of(c.fen).game_phase, c.phase);
  }
}

TEST_F(MaterialTest, BalanceAddsPieceValuesAndMaterialBonuses) {
  const struct {
    const char *fen;
    int opening, endgame;
  } cases[] = {
      // queen and knight each, equal pawns: the combo bonuses cancel
      {"3qk1n1/pppppppp/8/8/8/8/PPPPPPPP/3QK1N1 w - - 0 1", 0, 0},
      // Black's knight gone: White gains the knight and keeps its combo bonus
      {"3qk3/pppppppp/8/8/8/8/PPPPPPPP/3QK1N1 w - - 0 1", 320 + 15, 320 + 15},
      // (below, two pieces against none also earn the bad-trade bonus of 50)
      // the bishop pair
      {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 650 + 50 + 50, 650 + 50 + 50},
      // knight pair and rook pair are worth a little less
      {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", 640 - 10 + 50, 640 - 10 + 50},
      // rooks gain on an open board: 15 per rook with no pawns, and the rook pair costs 10
      {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", 1000 - 10 + 30 + 50, 1000 - 10 + 30 + 50},
      // rook and bishop without queens
      {"4k3/8/8/8/8/8/8/R3KB2 w - - 0 1", 825 + 15 + 15 + 50, 825 + 15 + 15 + 50},
      // a single piece more is no bad trade
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/4KN2 w - - 0 1", 320, 320},
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2KN2 w - - 0 1", 640 - 10 + 50, 640 - 10 + 50},
      // pawns count 80 in the opening and 90 in the endgame
      {"4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1", 240, 270},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fen);
    const material_info_t info = info_of(c.fen);
    EXPECT_EQ(info.material_opening, c.opening);
    EXPECT_EQ(info.material_endgame, c.endgame);
  }
}

// The material of board under the parameters of settings, from a table of its own.
material_info_t info_with(const eval_settings_t &settings, const board_t *board) {
  eval_params_t params;
  eval_params_build(&params, settings);
  static material_table_t table;
  material_clear(&table);
  material_info_t info;
  material_get_info(&table, params.material, &info, board);
  return info;
}

TEST(MaterialOptionsTest, LargeQueenValuesKeepTheirSignBeyondSixteenBits) {
  eval_tables_init();
  static board_t board;
  board_from_fen(&board, "kq6/8/8/8/8/8/8/KQQQQQ2 w - - 0 1");
  const material_info_t info =
      info_with(eval_settings_with({{"Opening Queen Value", "10000"}}), &board);
  // four extra queens at 10000, and the bonus for more pieces
  EXPECT_EQ(info.material_opening, 4 * 10000 + 50);
  EXPECT_EQ(info.material_endgame, 4 * 975 + 50);
}

TEST(MaterialOptionsTest, AbsurdPieceValuesAreHeldInsideTheWeightWindow) {
  eval_tables_init();
  static board_t board;
  board_from_fen(&board, "k7/8/8/8/8/8/7K/1QQQQQQ1 w - - 0 1");
  const material_info_t info =
      info_with(eval_settings_with({{"Opening Queen Value", "2000000000"},
                                    {"Endgame Queen Value", "-2000000000"}}),
                &board);
  EXPECT_EQ(info.material_opening, 6 * (1 << 20) + 50);
  EXPECT_EQ(info.material_endgame, -6 * (1 << 20) + 50);
}

TEST_F(MaterialTest, TableHitsEqualFreshComputations) {
  const char *fens[] = {StartFen, "4k3/b7/8/8/8/8/4P3/4KB2 w - - 0 1",
                        "3qk3/pppppppp/8/8/8/8/PPPPPPPP/3QK1N1 w - - 0 1"};
  for (const char *fen : fens) {
    SCOPED_TRACE(fen);
    const material_info_t first = info_of(fen);
    const material_info_t hit = info_of(fen);
    material_clear(&test_eval_context()->material);
    const material_info_t fresh = info_of(fen);
    EXPECT_EQ(std::memcmp(&first, &hit, sizeof first), 0);
    EXPECT_EQ(std::memcmp(&first, &fresh, sizeof first), 0);
    EXPECT_NE(first.key_high, 0u);
  }
}

TEST_F(MaterialTest, SameMaterialOnOtherSquaresSharesTheEntry) {
  const material_info_t a = info_of("4k3/8/8/8/8/8/4P3/4KB2 w - - 0 1");
  const material_info_t b = info_of("8/3k4/8/8/1B6/P7/8/7K b - - 0 1");
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

}  // namespace
