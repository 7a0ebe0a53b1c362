// The clock with more threads than the machine may have free: the threaded search's best move
// still comes before the clock runs out.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_process.h"
#include "tests/support/uci_search.h"

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool TimingMeansNothing = true;  // a sanitizer slows every thread many times over
#else
constexpr bool TimingMeansNothing = false;
#endif

// With 100 ms on the clock, 100 ms a move and Move Overhead 50, every answer of eight threads
// comes before the clock would run out, position after position.
TEST(ClockWithThreads, EightThreadsAnswerBeforeAShortClockRunsOut) {
  if (TimingMeansNothing) GTEST_SKIP() << "timing under a sanitizer";
  auto engine =
      ready_engine({"setoption name Threads value 8", "setoption name Move Overhead value 50"});
  const char *const moves[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6"};
  std::string line = "position startpos moves";
  for (const char *move : moves) {
    line += std::string(" ") + move;
    engine->send(line);
    const SearchOutput out = run_go(*engine, "go wtime 100 btime 100 winc 100 binc 100");
    ASSERT_TRUE(out.answered);
    EXPECT_LT(out.seconds, 0.100) << "after " << line;
  }
}
