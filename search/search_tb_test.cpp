// The search with the endgame tables of the shared data folder: the root kept to the moves of
// the best result, table scores in their own band, probes inside the tree within the limits.
#include "search/search_tb.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "position/move.h"
#include "position/value.h"
#include "search/context.h"
#include "tablebase/tablebase.h"
#include "tests/support/search_setup.h"
#include "tests/support/syzygy.h"

namespace {

std::string move_text(int move) {
  char text[8];
  move_to_string(move, text, sizeof text);
  return text;
}

// Win, draw and loss from the tables, with and without the fifty-move rule.
TEST(SearchTbValue, ResultsScoreInTheTableBandOrAroundTheDraw) {
  const int draw = 12;
  const struct {
    int wdl;
    bool use_50_rule;
    int expected;
  } cases[] = {
      {TbWin, true, ValueTbWin - 5},
      {TbLoss, true, -(ValueTbWin - 5)},
      {TbDraw, true, draw},
      {TbCursedWin, true, draw + 1},
      {TbBlessedLoss, true, draw - 1},
      {TbCursedWin, false, ValueTbWin - 5},
      {TbBlessedLoss, false, -(ValueTbWin - 5)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "wdl " << c.wdl << " rule " << c.use_50_rule);
    EXPECT_EQ(search_tb_value(c.wdl, 5, c.use_50_rule, draw), c.expected);
  }
  // The farthest height the search reaches still scores inside the band.
  EXPECT_TRUE(value_is_decisive(search_tb_value(TbWin, SearchHeightMax - 2, true, 0)));
  EXPECT_FALSE(value_is_mate(search_tb_value(TbWin, 0, true, 0)));
}

class SearchWithTables : public testing::Test {
 protected:
  void SetUp() override {
    if (!tablebase_supported()) GTEST_SKIP() << "built without libfathom";
    const std::string folder = syzygy_folder();
    if (folder.empty()) GTEST_SKIP() << "no Syzygy tables in the shared data folder";
    ASSERT_EQ(tablebase_init(folder).largest, 4);
  }
  void TearDown() override { tablebase_free(); }

  std::set<std::string> kept_moves() const {
    std::set<std::string> moves;
    const search_tb_root_t &root = search.shared.tb_root;
    for (int i = 0; i < root.count; i++) moves.insert(move_text(root.moves[i]));
    return moves;
  }

  TestSearch search;
};

// King and pawn against king: Kd6 and Kf6 win, Kd5 and Kf5 only draw (fathom).
TEST_F(SearchWithTables, RootKeepsTheWinningMovesAndScoresByDistanceToZero) {
  const search_result_t &result = search.run("4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", 6);
  ASSERT_TRUE(search.shared.tb_root.ranked);
  EXPECT_EQ(search.shared.tb_root.wdl, TbWin);
  EXPECT_EQ(kept_moves(), (std::set<std::string>{"e6d6", "e6f6"}));
  EXPECT_TRUE(kept_moves().count(move_text(result.best.move))) << move_text(result.best.move);
  EXPECT_TRUE(value_is_decisive(result.best.value)) << result.best.value;
  EXPECT_FALSE(value_is_mate(result.best.value)) << result.best.value;
  EXPECT_EQ(result.tb_hits, 4);  // the four root moves; no probes below a ranked root
}

// A lost root keeps every move (all lose) and scores them as table losses, longest first.
TEST_F(SearchWithTables, LostRootScoresAsATableLoss) {
  const search_result_t &result = search.run("8/8/8/8/3k4/8/3Q4/4K3 b - - 0 1", 5);
  ASSERT_TRUE(search.shared.tb_root.ranked);
  EXPECT_EQ(search.shared.tb_root.wdl, TbLoss);
  EXPECT_EQ(search.shared.tb_root.count, 4);
  EXPECT_LT(result.best.value, -ValueTbBound);
  EXPECT_GE(result.best.value, -ValueMateBound);
  EXPECT_EQ(result.best.value, -(ValueTbWin - std::abs(search.shared.tb_root.dtz[0])));
}

// 90 halfmoves on the clock leave too little for a mate 17 plies away: with the fifty-move rule
// the win is cursed and the root is no table win; without the rule it is one.
TEST_F(SearchWithTables, FiftyMoveRuleDecidesWhetherALateWinScoresAsAWin) {
  const char *fen = "8/8/8/4k3/8/8/8/KQ6 w - - 90 1";
  search_settings_t settings = default_settings();
  settings.tb_50_move_rule = true;
  const int with_rule = search.run(fen, 5, settings).best.value;
  EXPECT_EQ(search.shared.tb_root.wdl, TbCursedWin);
  EXPECT_FALSE(value_is_decisive(with_rule)) << with_rule;
  settings.tb_50_move_rule = false;
  const int without_rule = search.run(fen, 5, settings).best.value;
  EXPECT_EQ(search.shared.tb_root.wdl, TbWin);
  EXPECT_EQ(without_rule, ValueTbWin - 17);
}

// Five men are beyond the tables, so the root is searched as usual; taking the rook reaches a
// won four-man position, which the probe one ply down scores as a table win.
TEST_F(SearchWithTables, ProbesInsideTheTreeFindTheCaptureIntoAWonEnding) {
  const char *fen = "8/8/6k1/3r4/3Q4/8/1R6/K7 w - - 0 1";
  const search_result_t &result = search.run(fen, 4);
  EXPECT_FALSE(search.shared.tb_root.ranked);
  EXPECT_EQ(move_text(result.best.move), "d4d5");
  EXPECT_EQ(result.best.value, ValueTbWin - 1);
  EXPECT_GT(result.tb_hits, 0);
}

// No probe beyond the men of SyzygyProbeLimit, nor below the depth of SyzygyProbeDepth.
TEST_F(SearchWithTables, ProbeLimitAndProbeDepthKeepTheSearchFromTheTables) {
  const char *fen = "8/8/6k1/3r4/3Q4/8/1R6/K7 w - - 0 1";
  search_settings_t settings = default_settings();
  settings.tb_probe_limit = 3;  // three-man endings deeper down only, not the capture's
  EXPECT_NE(search.run(fen, 4, settings).best.value, ValueTbWin - 1);
  settings.tb_probe_limit = 0;
  const search_result_t &limited = search.run(fen, 4, settings);
  EXPECT_EQ(limited.tb_hits, 0);
  EXPECT_FALSE(value_is_decisive(limited.best.value)) << limited.best.value;
  settings = default_settings();
  settings.tb_probe_depth = 10;
  const search_result_t &shallow = search.run(fen, 4, settings);
  EXPECT_EQ(shallow.tb_hits, 0);
  EXPECT_FALSE(value_is_decisive(shallow.best.value)) << shallow.best.value;
}

// A drawn rook ending: the root keeps the drawing moves, and no score ever reads as decisive.
TEST_F(SearchWithTables, DrawnRootStaysOutOfTheTableBand) {
  const search_result_t &result = search.run("8/3k4/8/2r5/8/8/4R3/4K3 w - - 0 1", 7);
  ASSERT_TRUE(search.shared.tb_root.ranked);
  EXPECT_EQ(search.shared.tb_root.wdl, TbDraw);
  EXPECT_EQ(search.shared.tb_root.count, 12);  // Rc2, Re5, Re6, Re7 and Re8 lose
  EXPECT_FALSE(value_is_decisive(result.best.value)) << result.best.value;
}

}  // namespace
