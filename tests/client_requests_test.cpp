// Requests that GUIs and client libraries send, through the real binary: node-limited searches,
// searchmoves, the best of several lines, the speed report, the move overhead, Clear Hash, a
// large hash table and go perft.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/game_record.h"
#include "tests/support/uci_search.h"

namespace {

using Lines = std::vector<std::string>;

const char *const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char *const Middlegame =
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

// The last "info multipv 1" line of a search.
std::string last_first_line(const SearchOutput &out) {
  std::string last;
  for (const std::string &line : out.lines)
    if (starts_with(line, "info multipv 1 ")) last = line;
  return last;
}

// ---------------------------------------------------------------------------------------------
// go nodes

struct NodeCase {
  const char *fen;
  const char *go;
  long long nodes;  // the count the search must end at
};

void PrintTo(const NodeCase &c, std::ostream *out) { *out << c.go << " in " << c.fen; }

class GoNodes : public ::testing::TestWithParam<NodeCase> {};

// The poll falls on the limit, so a search past its first iteration stops at exactly N nodes.
// The same go from the same state is the same search: the same move and count.
TEST_P(GoNodes, StopsAtTheLimitWithTheSameAnswerEveryTime) {
  const NodeCase &c = GetParam();
  auto engine = ready_engine({position_of(c.fen)});
  const SearchOutput first = run_go(*engine, c.go);
  ASSERT_TRUE(first.answered) << c.go;
  EXPECT_EQ(final_nodes(first), c.nodes);
  expect_legal_answer(c.fen, first.best);
  engine->send("ucinewgame");
  const SearchOutput again = run_go(*engine, c.go);
  ASSERT_TRUE(again.answered);
  EXPECT_EQ(final_nodes(again), final_nodes(first));
  EXPECT_EQ(again.best.move, first.best.move);
  EXPECT_EQ(again.best.ponder, first.best.ponder);
  // The best line shown last is the one played.
  EXPECT_EQ(pv_of(last_first_line(first)).at(0), first.best.move);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoNodes,
    ::testing::Values(NodeCase{"startpos", "go nodes 10000", 10000},
                      NodeCase{"startpos", "go nodes 123457", 123457},
                      NodeCase{Kiwipete, "go nodes 54321", 54321},
                      NodeCase{Middlegame, "go nodes 200000", 200000},
                      // With a clock (or a move time) the first limit reached ends the search.
                      NodeCase{"startpos", "go wtime 60000 btime 60000 nodes 40000", 40000},
                      NodeCase{Kiwipete, "go nodes 30000 movetime 60000", 30000}));

// The limits that come first end the search: a depth, a move time, a clock.
TEST(GoNodes, OtherLimitsThatComeFirstEndTheSearch) {
  auto engine = ready_engine({"position startpos"});
  const SearchOutput depth = run_go(*engine, "go nodes 100000000 depth 3");
  ASSERT_TRUE(depth.answered);
  EXPECT_LT(final_nodes(depth), 100000);
  const SearchOutput timed = run_go(*engine, "go nodes 100000000000 movetime 300");
  ASSERT_TRUE(timed.answered);
  EXPECT_LE(timed.seconds, 1.3);
  const SearchOutput clock = run_go(*engine, "go wtime 1500 btime 1500 nodes 100000000000");
  ASSERT_TRUE(clock.answered);
  EXPECT_LE(clock.seconds, 1.3);
}

// A limit below the size of the first iteration ends it too, once a line with a score exists:
// a limit smaller than the first line ends the search one node after that line (its count is
// the same for every such limit), a larger one at the limit.
TEST(GoNodes, ALimitBelowTheFirstIterationEndsIt) {
  auto engine = ready_engine({"position fen " + std::string(Kiwipete)});
  long long first_line = -1;
  for (const auto &[go, limit] : {std::pair{"go nodes 0", 1}, std::pair{"go nodes 1", 1},
                                  std::pair{"go nodes 20", 20}, std::pair{"go nodes 3000", 3000}}) {
    engine->send("ucinewgame");
    const SearchOutput out = run_go(*engine, go);
    ASSERT_TRUE(out.answered) << go;
    expect_legal_answer(Kiwipete, out.best);
    const std::string line = last_first_line(out);
    ASSERT_NE(line.find(" score "), std::string::npos) << go;
    EXPECT_EQ(pv_of(line).at(0), out.best.move) << go;
    const long long nodes = final_nodes(out);
    if (first_line < 0) first_line = nodes;
    EXPECT_LE(nodes, std::max<long long>(limit, first_line)) << go;
    if (limit < first_line) {
      EXPECT_EQ(nodes, first_line) << go;
    }
    EXPECT_EQ(count_prefix(out.lines, "info depth 2"), 0) << go;
  }
}

// A pondering search with a node limit waits for ponderhit, then stops at its limit.
TEST(GoNodes, PonderWaitsForPonderhitThenStops) {
  auto engine = ready_engine({"position startpos"});
  engine->send("go ponder nodes 50000");
  EXPECT_EQ(count_prefix(lines_during(*engine, 0.3), "bestmove"), 0);
  const SearchOutput out = run_go(*engine, "ponderhit");
  ASSERT_TRUE(out.answered);
  expect_legal_answer("startpos", out.best);
}

// ---------------------------------------------------------------------------------------------
// MultiPV: the best move is the first line shown

class MultiPVBest : public ::testing::TestWithParam<const char *> {};

// On each position, whether the search ends at a depth (at the end of an iteration) or at a
// node count (often inside one), the best move and the ponder move are the first two moves of
// the last line shown as multipv 1, and the last report's lines are distinct moves.
TEST_P(MultiPVBest, IsTheFirstMoveOfTheLineShownFirst) {
  const std::string fen = GetParam();
  auto engine = ready_engine({"setoption name MultiPV value 3", position_of(fen)});
  for (const char *go : {"go depth 5", "go nodes 60000", "go nodes 150000"}) {
    engine->send("ucinewgame");
    const SearchOutput out = run_go(*engine, go);
    ASSERT_TRUE(out.answered) << go;
    const std::vector<std::string> pv = pv_of(last_first_line(out));
    ASSERT_GE(pv.size(), 2u) << go;
    EXPECT_EQ(out.best.move, pv[0]) << go;
    EXPECT_EQ(out.best.ponder, pv[1]) << go;
    std::vector<std::string> last_rows;
    for (const std::string &line : out.lines)
      if (starts_with(line, "info multipv ")) last_rows.push_back(line);
    ASSERT_GE(last_rows.size(), 3u);
    std::set<std::string> firsts;
    for (size_t i = last_rows.size() - 3; i < last_rows.size(); i++)
      firsts.insert(pv_of(last_rows[i]).at(0));
    EXPECT_EQ(firsts.size(), 3u) << go;
  }
}

// Kiwipete and the queen's-gambit middlegame at depth 5 are searches where a later line ends
// the iteration above the first one.
INSTANTIATE_TEST_SUITE_P(
    Positions, MultiPVBest,
    ::testing::Values("startpos", Kiwipete, Middlegame,
                      "2rq1rk1/pb1nbppp/1p2pn2/3p4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 w - - 0 11",
                      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
                      "rnbqkb1r/1p2pppp/p2p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 0 6"));

// ---------------------------------------------------------------------------------------------
// nps

// Every report with a time and nodes gives their ratio, also within the first second.
TEST(SpeedReport, IsNodesOverTimeWheneverTimeHasPassed) {
  auto engine = ready_engine({"position fen " + std::string(Kiwipete)});
  const SearchOutput out = run_go(*engine, "go depth 6");
  ASSERT_TRUE(out.answered);
  const std::regex counters(".* time (\\d+) nodes (\\d+) nps (\\d+).*");
  int checked = 0;
  for (const std::string &line : out.lines) {
    std::smatch m;
    if (!std::regex_match(line, m, counters)) continue;
    const double ms = std::stod(m[1]), nodes = std::stod(m[2]), nps = std::stod(m[3]);
    if (ms < 2) continue;  // the printed time is rounded to the millisecond
    EXPECT_GE(nps, nodes * 1000.0 / (ms + 1.0)) << line;
    EXPECT_LE(nps, nodes * 1000.0 / (ms - 1.0)) << line;
    checked++;
  }
  EXPECT_GE(checked, 2);
}

// ---------------------------------------------------------------------------------------------
// searchmoves

struct SearchMovesCase {
  const char *fen;
  const char *go;
  std::vector<std::string> allowed;  // empty: any legal move
};

void PrintTo(const SearchMovesCase &c, std::ostream *out) { *out << c.go << " in " << c.fen; }

class SearchMoves : public ::testing::TestWithParam<SearchMovesCase> {};

// Every line shown and the best move start with a listed legal move; with none, any move.
TEST_P(SearchMoves, RestrictTheRootToTheListedLegalMoves) {
  const SearchMovesCase &c = GetParam();
  auto engine = ready_engine({"setoption name MultiPV value 3", position_of(c.fen)});
  const SearchOutput out = run_go(*engine, c.go);
  ASSERT_TRUE(out.answered);
  expect_legal_answer(c.fen, out.best);
  if (c.allowed.empty()) return;
  const std::set<std::string> allowed(c.allowed.begin(), c.allowed.end());
  EXPECT_EQ(allowed.count(out.best.move), 1u) << out.best.move;
  for (const std::string &line : out.lines) {
    if (!starts_with(line, "info multipv ")) continue;
    EXPECT_EQ(allowed.count(pv_of(line).at(0)), 1u) << line;
    EXPECT_LE(info_int(line, "multipv"), int(allowed.size())) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SearchMoves,
    ::testing::Values(
        SearchMovesCase{"startpos", "go depth 6 searchmoves a2a3 h2h3", {"a2a3", "h2h3"}},
        SearchMovesCase{"startpos", "go searchmoves h2h4 depth 5", {"h2h4"}},
        // Malformed and illegal tokens are dropped; the list ends at the next parameter name.
        SearchMovesCase{"startpos", "go searchmoves e2e5 zz b1a3 a1a8 nodes 30000", {"b1a3"}},
        SearchMovesCase{Kiwipete, "go searchmoves e1g1 e1c1 e2e4 movetime 300", {"e1g1", "e1c1"}},
        // Nothing legal listed: every move is searched.
        SearchMovesCase{"startpos", "go depth 4 searchmoves e2e5 a1a8 e7e5", {}}));

// ---------------------------------------------------------------------------------------------
// Move Overhead

// A clock under a second plus the default overhead leaves no budget: the engine answers after
// its first iteration. A small overhead gives it a real search within the clock.
TEST(MoveOverhead, SmallOverheadSearchesAShortClock) {
  const std::string go = "go wtime 1000 btime 1000 winc 100 binc 100";
  auto standard = ready_engine({"position startpos"});
  const SearchOutput quick = run_go(*standard, go);
  ASSERT_TRUE(quick.answered);
  EXPECT_EQ(count_prefix(quick.lines, "info depth 2"), 0);

  auto fast = ready_engine({"setoption name Move Overhead value 50", "position startpos"});
  const SearchOutput searched = run_go(*fast, go);
  ASSERT_TRUE(searched.answered);
  EXPECT_GE(count_prefix(searched.lines, "info depth 3"), 1);
  EXPECT_LE(searched.seconds, 0.9 + 0.5);  // the hard budget: 0.95 s - 50 ms
}

// The last moves of a 10 s + 0.1 s game, with the clock each side has left when the default
// overhead has held it at 1.2 s: with 50 ms the engine spends the reserve it no longer needs and
// still never oversteps. Each side's clock is measured from go to bestmove.
TEST(MoveOverhead, AGameSpendsTheClockDownWithoutOverstepping) {
  auto engine = ready_engine({"setoption name Move Overhead value 50"});
  double clock[2] = {1.2, 1.2};
  GameRecord game("startpos");
  for (int ply = 0; ply < 20 && game.result().empty(); ply++) {
    engine->send(game.position_command());
    char go[128];
    std::snprintf(go, sizeof go, "go wtime %d btime %d winc 100 binc 100", int(clock[0] * 1000),
                  int(clock[1] * 1000));
    const SearchOutput out = run_go(*engine, go);
    ASSERT_TRUE(out.answered);
    double &mine = clock[ply % 2];
    mine -= out.seconds;
    ASSERT_GT(mine, 0.0) << "ply " << ply;
    mine += 0.1;
    ASSERT_TRUE(game.play(out.best.move)) << out.best.move;
  }
  // The default overhead holds each side at 1.2 s. How much of the reserve a side spends in ten
  // moves depends on how many of them end early as easy moves, so the two sides are taken
  // together: over 34 local runs they ended between 0.7 and 1.7 s, one side alone up to 1.0 s.
  EXPECT_LT(clock[0], 1.2);
  EXPECT_LT(clock[1], 1.2);
  EXPECT_LT(clock[0] + clock[1], 2.1);
}

// ---------------------------------------------------------------------------------------------
// Clear Hash

// After Clear Hash, as after ucinewgame, a search counts the nodes of a fresh engine, and the
// button is listed without a value.
TEST(ClearHash, ASearchAfterItCountsTheNodesOfAFreshEngine) {
  const std::string position = "position fen " + std::string(Kiwipete);
  auto fresh = ready_engine({position});
  const long long fresh_nodes = final_nodes(run_go(*fresh, "go depth 5"));
  ASSERT_GT(fresh_nodes, 0);

  auto engine = ready_engine({position});
  run_go(*engine, "go depth 6");
  const long long warm_nodes = final_nodes(run_go(*engine, "go depth 5"));
  EXPECT_NE(warm_nodes, fresh_nodes);  // the table remembers: the test can tell
  for (const char *clear :
       {"setoption name Clear Hash", "ucinewgame", "setoption name clear hash value anything"}) {
    run_go(*engine, "go depth 6");
    engine->send(clear);
    EXPECT_EQ(final_nodes(run_go(*engine, "go depth 5")), fresh_nodes) << clear;
  }
  engine->send("uci");
  const Lines uci = engine->read_until("uciok");
  EXPECT_EQ(std::count(uci.begin(), uci.end(), "option name Clear Hash type button"), 1);
}

// ---------------------------------------------------------------------------------------------
// Hash

long resident_megabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) / 1024;
  }
  return -1;
}

long long machine_megabytes() {
  std::ifstream meminfo("/proc/meminfo");
  for (std::string line; std::getline(meminfo, line);) {
    if (line.rfind("MemTotal:", 0) == 0) return std::stoll(line.substr(9)) / 1024;
  }
  return -1;
}

// 65536 MB is more than this machine has: the engine says so in one line, keeps a working
// table (16 MB at the start, the table it had later) and never touches the memory.
TEST(LargeHash, ATableTheMachineCannotHoldIsRefusedWithANotice) {
  const long long machine = machine_megabytes();
  if (machine < 0 || machine > 65536 + 1024)
    GTEST_SKIP() << "this machine could hold a 64 GB table; the test would allocate it";
  EngineProcess engine;
  ASSERT_TRUE(engine.wait_for("Salvex"));
  engine.send("setoption name OwnBook value false");
  engine.send("setoption name Hash value 65536");
  engine.send("isready");
  Lines lines = engine.read_until("readyok");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "info string Hash 65536 MB cannot be allocated; the table has 16 MB");
  EXPECT_LT(resident_megabytes(engine.pid()), 200);
  engine.send("position startpos");
  EXPECT_TRUE(run_go(engine, "go depth 4").answered);

  engine.send("setoption name Hash value 64");
  engine.send("setoption name Hash value 65536");
  lines = sync(engine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "info string Hash 65536 MB cannot be allocated; the table keeps its 64 MB");
  EXPECT_LT(resident_megabytes(engine.pid()), 200);
  EXPECT_TRUE(run_go(engine, "go depth 4").answered);
}

// ---------------------------------------------------------------------------------------------
// go perft

// The output of a perft command up to its total.
Lines perft_answer(EngineProcess &engine, const std::string &command) {
  engine.send(command);
  return engine.read_until("Nodes searched: ");
}

TEST(GoPerft, PrintsWhatPerftPrints) {
  auto engine = ready_engine();
  for (const auto &[fen, depth] : {std::pair<std::string, int>{"startpos", 5}, {Kiwipete, 3}}) {
    engine->send(position_of(fen));
    const Lines plain = perft_answer(*engine, "perft " + std::to_string(depth));
    const Lines go = perft_answer(*engine, "go perft " + std::to_string(depth));
    EXPECT_EQ(go, plain);
    ASSERT_FALSE(go.empty());
    EXPECT_EQ(go.back(), fen == "startpos" ? "Nodes searched: 4865609" : "Nodes searched: 97862");
  }
  // No search ran: no best move follows.
  EXPECT_EQ(count_prefix(sync(*engine), "bestmove"), 0);
}

}  // namespace
