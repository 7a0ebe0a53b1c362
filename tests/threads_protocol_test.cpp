// Searches with several threads, driven through the real binary: every go gets one legal best
// move, stop, ponderhit, isready and quit are answered at any moment, and the helpers never
// change what the protocol shows. The ThreadSanitizer build runs these tests too.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/uci_search.h"

namespace {

constexpr double Grace = 2.0;  // a sanitizer build on a loaded machine

const char *const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

std::unique_ptr<EngineProcess> engine_with_threads(int threads) {
  return ready_engine({"setoption name Threads value " + std::to_string(threads)});
}

void expect_legal(const std::string &fen, const SearchOutput &out) {
  ASSERT_TRUE(out.answered);
  expect_legal_answer(fen, out.best);
}

// The last line before the final report names the best move first.
void expect_line_leads_to_best_move(const SearchOutput &out) {
  for (auto it = out.lines.rbegin(); it != out.lines.rend(); ++it) {
    const size_t pv = it->find(" pv ");
    if (it->rfind("info multipv 1 ", 0) != 0 || pv == std::string::npos) continue;
    EXPECT_EQ(it->substr(pv + 4, out.best.move.size()), out.best.move) << *it;
    return;
  }
  ADD_FAILURE() << "no line before the best move";
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class Threads : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(Threads, FixedDepthSearchesAnswerWithTheirLine) {
  auto engine = engine_with_threads(GetParam());
  for (const std::string &fen :
       {std::string(Kiwipete), std::string("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1")}) {
    engine->send("position fen " + fen);
    const SearchOutput out = run_go(*engine, "go depth 7", 30.0);
    expect_legal(fen, out);
    expect_line_leads_to_best_move(out);
    EXPECT_EQ(count_prefix(sync(*engine), "bestmove"), 0);
  }
}

// Commands arrive at random moments of searches of every kind; each go still gets exactly one
// answer, each isready its readyok. Timed searches may end by themselves before the stop.
TEST_P(Threads, ProtocolCommandsAtRandomMomentsAreAnswered) {
  auto engine = engine_with_threads(GetParam());
  std::mt19937 random(GetParam());
  const std::vector<std::string> searches = {"go infinite", "go ponder wtime 2000 btime 2000",
                                             "go movetime 300",
                                             "go wtime 2000 btime 2000 winc 10 binc 10"};
  const std::string fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
  for (int round = 0; round < 8; round++) {
    const std::string &go = searches[round % searches.size()];
    engine->send("position startpos moves e2e4");
    engine->send(go);
    sleep_ms(int(random() % 120));
    engine->send("isready");
    SearchOutput out;
    out.lines = engine->read_until("readyok", Grace);
    ASSERT_FALSE(out.lines.empty());
    ASSERT_EQ(out.lines.back(), "readyok") << go;
    sleep_ms(int(random() % 60));
    const bool ponder = go.rfind("go ponder", 0) == 0;
    engine->send(ponder && random() % 2 == 0 ? "ponderhit" : "stop");
    if (count_prefix(out.lines, "bestmove") == 0) {
      for (const std::string &line : engine->read_until("bestmove", 10.0))
        out.lines.push_back(line);
    }
    for (const std::string &line : sync(*engine)) out.lines.push_back(line);
    ASSERT_EQ(count_prefix(out.lines, "bestmove"), 1) << go;
    for (const std::string &line : out.lines) {
      if (line.rfind("bestmove", 0) == 0) out.best = parse_bestmove(line);
    }
    out.answered = true;
    expect_legal(fen, out);
  }
}

TEST_P(Threads, QuitDuringASearchEndsTheEngineAtOnce) {
  auto engine = engine_with_threads(GetParam());
  engine->send("position fen " + std::string(Kiwipete));
  engine->send("go infinite");
  sleep_ms(100);
  engine->send("quit");
  EXPECT_EQ(engine->wait_exit(Grace), 0);
  EXPECT_EQ(count_prefix(engine->read_to_end(1.0), "bestmove"), 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, Threads, ::testing::Values(2, 4, 8));

// Values outside 1..256 are held to that range; the engine searches either way.
TEST(ThreadsOption, OutOfRangeValuesStillSearch) {
  for (const char *value : {"0", "-3", "100000", "abc"}) {
    auto engine =
        ready_engine({std::string("setoption name Threads value ") + value, "position startpos"});
    const SearchOutput out = run_go(*engine, "go depth 4", 30.0);
    expect_legal("startpos", out);
  }
}

// The bench with a thread count prints its usual lines.
TEST(ThreadsBench, ThreadCountArgumentKeepsTheFinalLine) {
  EngineProcess engine;
  engine.send("bench 3 4");
  const auto last = engine.wait_for("position 42/42", 60.0);
  ASSERT_TRUE(last);
  const auto total = engine.read_line(10.0);
  ASSERT_TRUE(total);
  EXPECT_NE(total->find(" nodes "), std::string::npos);
  EXPECT_NE(total->find(" nps"), std::string::npos);
}
