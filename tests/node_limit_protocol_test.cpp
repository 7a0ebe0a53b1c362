// Node limits seen from a GUI: `go nodes N` holds with any number of threads, and even the
// smallest limit answers with a line that has a score and a principal variation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/uci_search.h"

namespace {

constexpr long long Slack = 300;  // nodes a thread may search past the limit before it hears

const char *const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

struct limit_case_t {
  int threads;
  long long nodes;
};

class NodeLimitWithThreads : public ::testing::TestWithParam<limit_case_t> {};

// The last first row (multipv 1) with a score before the best move, empty when there is none:
// with several lines the best is the first row.
std::string last_scored_line(const SearchOutput &out) {
  for (auto it = out.lines.rbegin(); it != out.lines.rend(); ++it) {
    if (it->rfind("info multipv 1 ", 0) == 0 && it->find(" score ") != std::string::npos)
      return *it;
  }
  return "";
}

}  // namespace

TEST_P(NodeLimitWithThreads, TheSearchStopsAtTheLimit) {
  const limit_case_t c = GetParam();
  auto engine = ready_engine({"setoption name Threads value " + std::to_string(c.threads)});
  for (const std::string &fen : {std::string("startpos"), std::string(Kiwipete)}) {
    engine->send(position_of(fen));
    const SearchOutput out = run_go(*engine, "go nodes " + std::to_string(c.nodes), 30.0);
    ASSERT_TRUE(out.answered);
    expect_legal_answer(fen, out.best);
    const long long nodes = final_nodes(out);
    EXPECT_GE(nodes, c.nodes) << fen;
    EXPECT_LE(nodes, c.nodes + Slack) << fen << " with " << c.threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, NodeLimitWithThreads,
                         ::testing::Values(limit_case_t{1, 1000}, limit_case_t{4, 1000},
                                           limit_case_t{16, 1000}, limit_case_t{4, 50000}),
                         [](const auto &p) {
                           return std::to_string(p.param.threads) + "Threads" +
                                  std::to_string(p.param.nodes) + "Nodes";
                         });

struct tiny_case_t {
  const char *name;
  const char *fen;
  int multipv;
};

class TinyNodeLimit : public ::testing::TestWithParam<tiny_case_t> {};

TEST_P(TinyNodeLimit, AnswersWithAScoredLineThatStartsWithTheBestMove) {
  const tiny_case_t c = GetParam();
  auto engine = ready_engine(
      {"setoption name MultiPV value " + std::to_string(c.multipv), position_of(c.fen)});
  const SearchOutput out = run_go(*engine, "go nodes 1");
  ASSERT_TRUE(out.answered);
  expect_legal_answer(c.fen, out.best);
  const std::string line = last_scored_line(out);
  ASSERT_FALSE(line.empty()) << "no line with a score before " << out.lines.back();
  const std::vector<std::string> pv = pv_of(line);
  ASSERT_FALSE(pv.empty()) << line;
  EXPECT_EQ(pv[0], out.best.move) << line;
}

INSTANTIATE_TEST_SUITE_P(Positions, TinyNodeLimit,
                         ::testing::Values(tiny_case_t{"Start", "startpos", 1},
                                           tiny_case_t{"Kiwipete", Kiwipete, 1},
                                           tiny_case_t{"StartThreeLines", "startpos", 3}),
                         [](const auto &p) { return std::string(p.param.name); });
