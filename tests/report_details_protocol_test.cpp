// Details of what the engine shows: the final counters of a search come once, and `d` shows the
// fullmove number of the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/uci_search.h"

// At movetime 1000 the search ends at the moment of its once-a-second report: the counters
// and the table's fill are still printed once, just before the best move.
TEST(FinalReport, CountersArePrintedOnceAtTheEnd) {
  auto engine = ready_engine({"position startpos"});
  const SearchOutput out = run_go(*engine, "go movetime 1000");
  ASSERT_TRUE(out.answered);
  const std::vector<std::string> &lines = out.lines;
  ASSERT_GE(lines.size(), 4u);
  const size_t n = lines.size();
  EXPECT_TRUE(starts_with(lines[n - 3], "info time ")) << lines[n - 3];
  EXPECT_TRUE(starts_with(lines[n - 2], "info hashfull ")) << lines[n - 2];
  EXPECT_FALSE(starts_with(lines[n - 4], "info hashfull ") &&
               starts_with(lines[n - 5], "info time "))
      << "the final counters twice:\n"
      << lines[n - 5] << "\n"
      << lines[n - 4] << "\n"
      << lines[n - 3] << "\n"
      << lines[n - 2];
}

namespace {

struct fullmove_case_t {
  const char *name;
  const char *position;  // the position command's tail
  const char *fen;       // as `d` shows it
};

class DisplayFullmove : public ::testing::TestWithParam<fullmove_case_t> {};

}  // namespace

TEST_P(DisplayFullmove, FenShowsTheFullmoveNumber) {
  const fullmove_case_t &c = GetParam();
  auto engine = ready_engine({std::string("position ") + c.position});
  engine->send("d");
  const auto fen = engine->wait_for("Fen: ");
  ASSERT_TRUE(fen.has_value());
  EXPECT_EQ(fen->substr(5), c.fen);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, DisplayFullmove,
    ::testing::Values(
        fullmove_case_t{"StartPosition", "startpos",
                        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        fullmove_case_t{"AfterThreeMoves", "startpos moves e2e4 e7e5 g1f3",
                        "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"},
        fullmove_case_t{"FenNumberKept", "fen 4k3/8/8/8/8/8/4P3/4K3 b - - 3 41",
                        "4k3/8/8/8/8/8/4P3/4K3 b - - 3 41"},
        fullmove_case_t{"FenNumberCounted", "fen 4k3/8/8/8/8/8/4P3/4K3 b - - 3 41 moves e8d7 e1d1",
                        "8/3k4/8/8/8/8/4P3/3K4 b - - 5 42"},
        fullmove_case_t{"FenWithoutNumbers", "fen 4k3/8/8/8/8/8/4P3/4K3 w - -",
                        "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"}),
    [](const auto &p) { return std::string(p.param.name); });
