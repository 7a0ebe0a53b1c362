/*
 * Runs the built engine as a separate process and compares the node totals of its bench with
 * recorded numbers. The bench is reached in two ways, as a command-line argument and as a command
 * in a UCI session, and both must give the same total. Each output line goes through one parser
 * that recognises the closing total and rejects the rest.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

// The node total of the bench at this depth is the search's signature: a change of it means
// that search results changed, which must be intended (then update the number here).
constexpr int SignatureDepth = 5;
constexpr long long SignatureNodes = 412060;
// This repeats the length of the bench's own table, so a position added or lost there fails the
// test until the number is changed too.
constexpr int BenchPositionCount = 42;
// The same for Engine Mode "Modern" ("bench 13 1 modern").
constexpr int ModernSignatureDepth = 13;
constexpr long long ModernSignatureNodes = 2924453;

// Standard input is /dev/null, so the process cannot wait for typed commands. A failed start gives
// an empty list, which callers must check before they use the last line; a non-zero exit status
// fails the test but still returns the lines.
std::vector<std::string> run_command_line(const std::string &arguments) {
  std::vector<std::string> lines;
  FILE *pipe = popen((std::string(SALVEX_BINARY) + " " + arguments + " </dev/null").c_str(), "r");
  if (pipe == nullptr) return lines;
  char buffer[512];
  while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  EXPECT_EQ(pclose(pipe), 0);
  return lines;
}

// Gives -1 for a line that is not the total. "412060 nodes 900000 nps" converts both numbers and
// returns 412060, while a "position" line fails at the first conversion.
long long total_nodes(const std::string &line) {
  long long nodes = -1;
  double nps = -1;
  if (std::sscanf(line.c_str(), "%lld nodes %lf nps", &nodes, &nps) != 2 || nps < 0) return -1;
  return nodes;
}

}  // namespace

TEST(Bench, CommandLineBenchPrintsOneLinePerPositionAndTheSignatureTotal) {
  const std::vector<std::string> lines =
      run_command_line("bench " + std::to_string(SignatureDepth));
  ASSERT_FALSE(lines.empty());
  int positions = 0;
  for (const std::string &line : lines) {
    if (line.rfind("position ", 0) == 0) positions++;
  }
  EXPECT_EQ(positions, BenchPositionCount);
  EXPECT_EQ(total_nodes(lines.back()), SignatureNodes) << lines.back();
}

TEST(Bench, UciBenchCommandGivesTheSameTotalAndKeepsThePosition) {
  EngineProcess engine;
  engine.send("position startpos moves e2e4");
  engine.send("bench " + std::to_string(SignatureDepth));
  long long nodes = -1;
  // The total is tested before another line is read, so nothing after it is consumed. The loop
  // also ends when read_line gives no line, and nodes is then still -1.
  for (std::optional<std::string> line; nodes < 0 && (line = engine.read_line(60.0));) {
    nodes = total_nodes(*line);
  }
  EXPECT_EQ(nodes, SignatureNodes);
  engine.send("d");
  const std::optional<std::string> fen = engine.wait_for("Fen: ");
  ASSERT_TRUE(fen.has_value());
  EXPECT_EQ(*fen, "Fen: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(Bench, ModernModeBenchPrintsItsOwnSignatureTotal) {
  const std::vector<std::string> lines =
      run_command_line("bench " + std::to_string(ModernSignatureDepth) + " 1 modern");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(total_nodes(lines.back()), ModernSignatureNodes) << lines.back();
}

// The first bench names its mode against the option, the second names none and follows it. The
// second total is right only if the word "classic" left the option at Modern.
TEST(Bench, UciBenchTakesTheModeWordAndClassicKeepsItsSignature) {
  EngineProcess engine;
  engine.send("setoption name Engine Mode value Modern");
  engine.send("bench " + std::to_string(SignatureDepth) + " 1 classic");
  engine.send("bench " + std::to_string(ModernSignatureDepth) + " 1");
  std::vector<long long> totals;
  for (std::optional<std::string> line; totals.size() < 2 && (line = engine.read_line(60.0));) {
    const long long nodes = total_nodes(*line);
    if (nodes >= 0) totals.push_back(nodes);
  }
  EXPECT_EQ(totals, (std::vector<long long>{SignatureNodes, ModernSignatureNodes}));
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
}
