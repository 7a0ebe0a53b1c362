// Search results as a GUI sees them: mate scores and mating moves, draw scores, through the
// real binary.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/engine_process.h"
#include "tests/support/uci_search.h"

namespace {

// The score part of the last multipv line before bestmove ("cp 12", "mate -1").
std::string final_score(const SearchOutput &output) {
  std::string score;
  for (const std::string &line : output.lines) {
    const size_t at = line.find(" score ");
    if (!starts_with(line, "info multipv 1 ") || at == std::string::npos) continue;
    const size_t end = line.find(" time ", at);
    score = line.substr(at + 7, end - at - 7);
  }
  return score;
}

struct ScoreCase {
  const char *mode;  // Engine Mode
  const char *fen;
  const char *contempt;
  int depth;
  const char *score;
  const char *best;  // empty when any move does
};

void PrintTo(const ScoreCase &c, std::ostream *out) {
  *out << c.mode << " " << c.fen << " depth " << c.depth;
}

class SearchScore : public testing::TestWithParam<ScoreCase> {};

}  // namespace

TEST_P(SearchScore, ReportsTheScoreAndPlaysTheMove) {
  const ScoreCase &c = GetParam();
  EngineProcess engine;
  engine.send("setoption name OwnBook value false");
  engine.send(std::string("setoption name Engine Mode value ") + c.mode);
  engine.send(std::string("setoption name Contempt Factor value ") + c.contempt);
  engine.send(std::string("position fen ") + c.fen);
  sync(engine);
  const SearchOutput output = run_go(engine, "go depth " + std::to_string(c.depth));
  ASSERT_TRUE(output.answered);
  EXPECT_EQ(final_score(output), c.score);
  if (*c.best != '\0') {
    EXPECT_EQ(output.best.move, c.best);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SearchScore,
    testing::Values(
        // Mate in one, two and three moves, and a side that is mated next move.
        ScoreCase{"Classic", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "0", 3, "mate 1", "a1a8"},
        ScoreCase{"Classic", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", "0", 5, "mate 2", "a1a6"},
        ScoreCase{"Classic", "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", "0", 7, "mate 3", "f6a6"},
        ScoreCase{"Classic", "kbK5/pp6/RP6/8/8/8/8/8 b - - 1 1", "0", 4, "mate -1", ""},
        // A queen down, White holds the draw by perpetual check: the repetition scores the
        // contempt for White, the side to move where it happens.
        ScoreCase{"Classic", "6k1/6p1/8/7Q/8/8/7K/q7 w - - 0 1", "25", 8, "cp 25", "h5e8"},
        // Every move reaches the fifty-move rule, which then scores the contempt for Black.
        ScoreCase{"Classic", "8/8/4k3/8/2R5/3K4/8/8 w - - 99 120", "-40", 4, "cp 40", ""},
        // The modern search finds the same mates.
        ScoreCase{"Modern", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "0", 4, "mate 1", "a1a8"},
        // A zugzwang: the null move must not hide it. The rook sacrifice is a late quiet root
        // move and the mating pawn push a late quiet check, which the late-move pruning skips
        // at low depth: with the generation-2 network the mate shows from depth 24, 0.3 million
        // nodes (the hand-written evaluation finds it by depth 20).
        ScoreCase{"Modern", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", "0", 26, "mate 2", "a1a6"},
        ScoreCase{"Modern", "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", "0", 8, "mate 3", "f6a6"},
        ScoreCase{"Modern", "kbK5/pp6/RP6/8/8/8/8/8 b - - 1 1", "0", 4, "mate -1", ""},
        ScoreCase{"Modern", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
                  "0", 6, "mate 1", "h5f7"}));
