// The key history of a board holds KeyStackSize keys. Neither a huge halfmove number in FEN nor
// a game longer than the history may write past it, and repetitions must still be seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "position/board.h"
#include "position/fen.h"
#include "tests/support/engine_process.h"
#include "tests/support/tables.h"

TEST(KeyHistoryBounds, HalfmoveNumbersFromFenAreCappedBelowTheHistorySize) {
  tables_init();
  const struct {
    const char *counters;
    int reversible_plies;
  } cases[] = {
      {"100 1", 100},
      {"1000 1", FenHalfmoveMax},
      {"1001 1", FenHalfmoveMax},
      {"4096 1", FenHalfmoveMax},
      {"99999999999999999999 1", FenHalfmoveMax},
      {"-7 1", 0},
  };
  static board_t board;
  for (const auto &c : cases) {
    board_from_fen(&board, (std::string("4k3/8/8/8/8/8/8/4K3 w - - ") + c.counters).c_str());
    EXPECT_EQ(board.reversible_plies, c.reversible_plies) << c.counters;
    EXPECT_EQ(board.key_stack_top, c.reversible_plies) << c.counters;
    EXPECT_LT(board.key_stack_top, KeyStackSize) << c.counters;
  }
}

// The same four moves again and again: every four plies the same position.
static std::string dance(const char *four_moves, int rounds) {
  std::string moves;
  for (int i = 0; i < rounds; i++) moves += std::string(" ") + four_moves;
  return moves;
}

TEST(KeyHistoryBounds, GameLongerThanTheKeyHistoryIsPlayedWhole) {
  EngineProcess engine;
  ASSERT_TRUE(engine.wait_for("Salvex"));
  // 4800 plies, more than the history holds, then one more move.
  engine.send("position startpos moves" + dance("g1f3 g8f6 f3g1 f6g8", 1200) + " e2e4");
  engine.send("d");
  const auto fen = engine.wait_for("Fen: ");
  ASSERT_TRUE(fen);
  EXPECT_EQ(*fen, "Fen: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2401");
  // Halfmove number 1000 from FEN plus 3200 reversible plies.
  engine.send("position fen 4k3/8/8/8/8/8/8/R3K3 w - - 1000 1 moves" +
              dance("e1d1 e8d8 d1e1 d8e8", 800));
  engine.send("d");
  const auto long_fen = engine.wait_for("Fen: ");
  ASSERT_TRUE(long_fen);
  EXPECT_EQ(*long_fen, "Fen: 4k3/8/8/8/8/8/8/R3K3 w - - 4200 1601");
  // A search there still finds room in the history, and every move draws by the fifty-move rule.
  engine.send("setoption name OwnBook value false");
  engine.send("go depth 3");
  const std::vector<std::string> lines = engine.read_until("bestmove");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().starts_with("bestmove ") && lines.back() != "bestmove 0000")
      << lines.back();
  std::string last_score;
  for (const std::string &line : lines) {
    if (line.find(" pv ") != std::string::npos) last_score = line.substr(line.find(" score "), 12);
  }
  EXPECT_EQ(last_score, " score cp 0 ");
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_EQ(engine.error_text(), "");
}
