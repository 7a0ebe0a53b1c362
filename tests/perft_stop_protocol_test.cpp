// A perft far too large to finish, seen from a GUI: it runs like a search, so isready is
// answered while it counts, stop ends it with the count so far and quit ends the process.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/uci_search.h"

namespace {

constexpr double Answer = 3.0;                      // seconds an idle command loop needs at most
constexpr uint64_t StartPerft9 = 2439530234167ULL;  // the whole tree, hours of counting

// An engine counting the perft of depth 9 from the start position for a moment.
void start_counting(EngineProcess &engine, const std::string &command) {
  sync(engine);
  engine.send("position startpos");
  engine.send(command);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// The count after stop: a line per root move counted so far (the last one possibly cut
// short), a blank line, then the total, which is their sum.
void expect_partial_count(const std::vector<std::string> &lines) {
  ASSERT_GE(lines.size(), 3u);
  ASSERT_EQ(lines.back().rfind("Nodes searched: ", 0), 0u) << lines.back();
  const uint64_t total = std::stoull(lines.back().substr(16));
  EXPECT_GT(total, 0u);
  EXPECT_LT(total, StartPerft9);
  EXPECT_EQ(lines[lines.size() - 2], "");
  uint64_t sum = 0;
  for (size_t i = 0; i + 2 < lines.size(); i++) {
    const size_t colon = lines[i].find(": ");
    ASSERT_EQ(colon, 4u) << lines[i];
    sum += std::stoull(lines[i].substr(colon + 2));
  }
  EXPECT_EQ(sum, total);
}

class PerftWhileCounting : public ::testing::TestWithParam<const char *> {};

}  // namespace

TEST_P(PerftWhileCounting, IsreadyIsAnsweredAndStopPrintsTheCountSoFar) {
  EngineProcess engine;
  start_counting(engine, GetParam());
  engine.send("isready");
  const std::vector<std::string> ready = engine.read_until("readyok", Answer);
  ASSERT_FALSE(ready.empty()) << "no answer to isready while counting";
  ASSERT_EQ(ready.back(), "readyok") << "no answer to isready while counting";

  engine.send("stop");
  const std::vector<std::string> counted = engine.read_until("Nodes searched: ", Answer);
  ASSERT_NO_FATAL_FAILURE(expect_partial_count(counted));

  // Idle again: the position is the start position still, and a search answers.
  const SearchOutput out = run_go(engine, "go depth 3");
  ASSERT_TRUE(out.answered);
  expect_legal_answer("startpos", out.best);
}

TEST_P(PerftWhileCounting, QuitEndsTheProcess) {
  EngineProcess engine;
  start_counting(engine, GetParam());
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(Answer), 0);
}

INSTANTIATE_TEST_SUITE_P(GoPerftAndPerft, PerftWhileCounting,
                         ::testing::Values("go perft 9", "perft 9"));
