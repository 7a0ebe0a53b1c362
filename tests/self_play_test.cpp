// Complete games of the engine against itself at a few milliseconds a move, driven the way a
// GUI drives it: the driver keeps the game and the clocks, and checks every answer.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/game_record.h"
#include "tests/support/uci_search.h"

namespace {

// Long enough for any game to reach mate or a draw rule; a stall fails the test.
constexpr int MaxPlies = 1200;

struct SelfPlayCase {
  const char *opening;  // moves from the start position
  int clock_ms;         // 0: a fixed time per move instead of clocks
  int increment_ms;
};

void PrintTo(const SelfPlayCase &c, std::ostream *out) {
  *out << c.opening;
  if (c.clock_ms == 0)
    *out << " at 5 ms a move";
  else
    *out << " with " << c.clock_ms << " ms + " << c.increment_ms << " ms a move";
}

class SelfPlay : public ::testing::TestWithParam<SelfPlayCase> {};

std::string go_line(const SelfPlayCase &c, const int clock[2]) {
  if (c.clock_ms == 0) return "go movetime 5";
  std::ostringstream line;
  line << "go wtime " << clock[0] << " btime " << clock[1] << " winc " << c.increment_ms << " binc "
       << c.increment_ms;
  return line.str();
}

TEST_P(SelfPlay, GamesEndByTheRulesWithLegalMovesInTime) {
  const SelfPlayCase &c = GetParam();
  EngineProcess engine;
  engine.send("setoption name OwnBook value false");  // the games test the search, not a book
  engine.send("ucinewgame");
  sync(engine);
  GameRecord game;
  std::istringstream opening(c.opening);
  for (std::string move; opening >> move;) ASSERT_TRUE(game.play(move)) << move;

  int clock[2] = {c.clock_ms, c.clock_ms};
  while (game.result().empty() && int(game.moves().size()) < MaxPlies) {
    const int side = game.white_to_move() ? 0 : 1;
    engine.send(game.position_command());
    const SearchOutput out = run_go(engine, go_line(c, clock));
    ASSERT_TRUE(out.answered) << game.position_command();
    if (!out.best.ponder.empty()) {
      EXPECT_TRUE(game.is_legal_reply(out.best.move, out.best.ponder)) << out.best.ponder;
    }
    ASSERT_TRUE(game.play(out.best.move)) << out.best.move << " after " << game.position_command();
    if (c.clock_ms > 0) {
      clock[side] -= int(out.seconds * 1000.0);
      ASSERT_GT(clock[side], 0) << "lost on time after " << game.position_command();
      clock[side] += c.increment_ms;
    }
  }
  EXPECT_FALSE(game.result().empty()) << game.position_command();
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Games, SelfPlay,
                         ::testing::Values(SelfPlayCase{"e2e4 e7e5 g1f3 b8c6 f1b5", 0, 0},
                                           SelfPlayCase{"d2d4 d7d5 c2c4 e7e6", 0, 0},
                                           SelfPlayCase{"e2e4 c7c5", 1000, 10},
                                           SelfPlayCase{"c2c4 g8f6 b1c3 e7e5", 1500, 20}));

}  // namespace
