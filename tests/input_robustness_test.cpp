// Input a careless client or an attacker sends: NUL bytes in an over-long line, a bare go, the
// end of input while a search runs. Every test drives the real binary through pipes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/game_record.h"
#include "tests/support/uci_search.h"

namespace {

constexpr double Grace = 2.0;

const char *const OneReply = "R6k/8/5K2/8/8/8/8/8 b - - 0 1";  // only Kh7
const char *const Mated = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";

struct Engine : EngineProcess {
  Engine() {
    EXPECT_TRUE(wait_for("Salvex"));
    send("setoption name OwnBook value false");
  }
};

}  // namespace

// The line is measured by the bytes read: its NUL byte does not make it short, so its tail is
// not taken for a command.
TEST(InputRobustness, NulByteInAnOverlongLineLeavesItWhole) {
  Engine engine;
  engine.send_raw(std::string("x\0", 2) + std::string(65533, 'A') + "quit\nisready\n");
  EXPECT_EQ(engine.wait_for("readyok"), "readyok");
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
}

// A go line with nothing after it is a go without limits.
TEST(InputRobustness, BareGoSearchesWithoutLimits) {
  Engine engine;
  engine.send("position fen " + std::string(OneReply));
  const SearchOutput forced = run_go(engine, "go");  // a single reply is searched to depth 4
  ASSERT_TRUE(forced.answered);
  EXPECT_EQ(forced.best.move, "h8h7");

  engine.send("position startpos");
  engine.send("go");
  EXPECT_EQ(count_prefix(lines_during(engine, 0.3), "bestmove"), 0);
  const SearchOutput stopped = run_go(engine, "stop", Grace);
  ASSERT_TRUE(stopped.answered);
  EXPECT_TRUE(GameRecord("startpos").is_legal(stopped.best.move));
}

// At the end of input a search running to its limits finishes, a pondering or infinite one
// ends as stop ends it, and a best move held back comes out; then the engine exits 0.
TEST(InputRobustness, EndOfInputLetsTheSearchAnswerFirst) {
  const struct {
    const char *position;
    const char *go;
  } cases[] = {
      {"position startpos", "go depth 8"},
      {"position startpos", "go infinite"},
      {"position startpos", "go ponder wtime 60000 btime 60000"},
      {"position startpos", "go movetime 300"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.go);
    Engine engine;
    engine.send(c.position);
    engine.send(c.go);
    engine.close_input();
    const std::vector<std::string> lines = engine.read_to_end(30.0);
    EXPECT_EQ(count_prefix(lines, "bestmove"), 1);
    EXPECT_EQ(engine.wait_exit(), 0);
  }

  // A finished infinite search holds its move back; the end of input releases it.
  Engine held;
  held.send("position fen " + std::string(Mated));
  held.send("go infinite");
  EXPECT_EQ(count_prefix(sync(held), "bestmove"), 0);
  held.close_input();
  const std::vector<std::string> lines = held.read_to_end(Grace);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "bestmove 0000");
  EXPECT_EQ(held.wait_exit(), 0);
}
