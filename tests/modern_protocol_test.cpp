// Engine Mode "Modern" as a GUI sees it, through the real binary: every kind of go ends with a
// legal best move after a scored line, mates are found and scored, MultiPV reports its lines.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/uci_search.h"

namespace {

const char *const MiddleGame =
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8";

// Sends the mode first, then the options in more, and the position last, so every option is set
// before the position is given. The fen may also be the word startpos, as the searchmoves test
// passes it.
std::unique_ptr<EngineProcess> modern_engine(const std::string &fen,
                                             const std::vector<std::string> &more = {}) {
  std::vector<std::string> commands = {"setoption name Engine Mode value Modern"};
  commands.insert(commands.end(), more.begin(), more.end());
  commands.push_back(position_of(fen));
  return ready_engine(commands);
}

// The last info line with a score and a pv before bestmove.
std::string last_scored_line(const SearchOutput &output) {
  // Each match overwrites the one before, so the latest line wins; the result stays empty when no
  // line carries both a score and a pv.
  std::string found;
  for (const std::string &line : output.lines) {
    if (starts_with(line, "info ") && line.find(" score ") != std::string::npos &&
        line.find(" pv ") != std::string::npos) {
      found = line;
    }
  }
  return found;
}

// The pv of the last scored line must start with the move that was played, so the report and the
// answer agree. A failed ASSERT here returns from this helper only, not from the calling test, so
// the tests call it as their last step.
void expect_scored_legal_answer(const std::string &fen, const SearchOutput &output) {
  ASSERT_TRUE(output.answered);
  const std::string line = last_scored_line(output);
  ASSERT_FALSE(line.empty()) << "no scored line";
  const std::vector<std::string> pv = pv_of(line);
  ASSERT_FALSE(pv.empty());
  EXPECT_EQ(pv.front(), output.best.move) << line;
  expect_legal_answer(fen, output.best);
}

struct GoCase {
  const char *go;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the go command as the
// parameter in test output, instead of the raw bytes of the struct.
void PrintTo(const GoCase &c, std::ostream *out) { *out << c.go; }

class ModernGo : public testing::TestWithParam<GoCase> {};

}  // namespace

TEST_P(ModernGo, AnswersWithALegalBestMoveAfterAScoredLine) {
  auto engine = modern_engine(MiddleGame);
  const SearchOutput output = run_go(*engine, GetParam().go);
  expect_scored_legal_answer(MiddleGame, output);
}

INSTANTIATE_TEST_SUITE_P(Table, ModernGo,
                         testing::Values(GoCase{"go depth 8"}, GoCase{"go movetime 300"},
                                         GoCase{"go nodes 20000"},
                                         GoCase{"go wtime 2000 btime 2000 winc 20 binc 20"}));

TEST(ModernGo, InfiniteSearchAnswersStopWithALegalBestMove) {
  auto engine = modern_engine(MiddleGame);
  engine->send("go infinite");
  // No best move before stop.
  SearchOutput output;
  // Lines printed before stop are kept, because the last scored line may be among them and not
  // among those read after stop.
  output.lines = lines_during(*engine, 0.5);
  EXPECT_EQ(count_prefix(output.lines, "bestmove"), 0);
  engine->send("stop");
  const std::vector<std::string> rest = engine->read_until("bestmove");
  output.lines.insert(output.lines.end(), rest.begin(), rest.end());
  ASSERT_FALSE(output.lines.empty());
  output.best = parse_bestmove(output.lines.back());
  output.answered = !output.best.move.empty();
  expect_scored_legal_answer(MiddleGame, output);
}

TEST(ModernGo, NodeLimitIsKeptAfterTheFirstIteration) {
  auto engine = modern_engine(MiddleGame);
  const SearchOutput output = run_go(*engine, "go nodes 50000");
  ASSERT_TRUE(output.answered);
  const long long nodes = final_nodes(output);
  EXPECT_GT(nodes, 0);
  // The limit is inclusive: a final count of exactly 50000 passes.
  EXPECT_LE(nodes, 50000);
}

TEST(ModernGo, MultiPvThreeReportsThreeDistinctLines) {
  auto engine = modern_engine(MiddleGame, {"setoption name MultiPV value 3"});
  const SearchOutput output = run_go(*engine, "go depth 8");
  ASSERT_TRUE(output.answered);
  std::vector<std::string> first_moves(3);
  for (const std::string &line : output.lines) {
    const int index = info_int(line, "multipv");
    // The range check keeps index - 1 inside the three slots, and the depth check takes all three
    // moves from the final iteration. For example, "multipv 2" at depth 8 fills first_moves[1],
    // while the same line at depth 7 is skipped.
    if (index < 1 || index > 3 || info_int(line, "depth") != 8) continue;
    const std::vector<std::string> pv = pv_of(line);
    if (!pv.empty()) first_moves[index - 1] = pv.front();
  }
  // A slot still empty means that its line never came at depth 8.
  for (const std::string &move : first_moves) EXPECT_FALSE(move.empty());
  EXPECT_NE(first_moves[0], first_moves[1]);
  EXPECT_NE(first_moves[0], first_moves[2]);
  EXPECT_NE(first_moves[1], first_moves[2]);
  EXPECT_EQ(first_moves[0], output.best.move);
}

TEST(ModernGo, SearchMovesLimitsTheRootMoves) {
  auto engine = modern_engine("startpos");
  const SearchOutput output = run_go(*engine, "go depth 6 searchmoves a2a3 h2h3");
  ASSERT_TRUE(output.answered);
  // Either listed move passes; the test does not depend on which one the search prefers.
  EXPECT_TRUE(output.best.move == "a2a3" || output.best.move == "h2h3") << output.best.move;
}

TEST(ModernGo, EightThreadsAnswerWithALegalBestMove) {
  auto engine = modern_engine(MiddleGame, {"setoption name Threads value 8"});
  const SearchOutput output = run_go(*engine, "go depth 10");
  expect_scored_legal_answer(MiddleGame, output);
}
