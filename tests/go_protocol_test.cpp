// The engine searching under a GUI: go and its limits, stop, ponder, the commands that arrive
// during a search, and the bestmove line. Every test drives the real binary through pipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/uci_search.h"

namespace {

// Time the engine may take beyond its limit: the poll interval, the pipes and a loaded machine.
constexpr double Grace = 1.0;

const char *const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char *const Mated = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
const char *const Stalemated = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
const char *const OneReply = "R6k/8/5K2/8/8/8/8/8 b - - 0 1";         // only Kh7
const char *const MateInOne = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";    // Ra8
const char *const MatedInTwoPlies = "7k/8/6K1/8/8/8/8/R7 b - - 0 1";  // Kg8 Ra8

// A search ends with its clock line, the table usage and the bestmove line.
void expect_final_report(const std::vector<std::string> &lines) {
  ASSERT_GE(lines.size(), 3u);
  const size_t n = lines.size();
  EXPECT_TRUE(
      std::regex_match(lines[n - 3], std::regex("info time \\d+ nodes \\d+ nps \\d+ cpuload \\d+")))
      << lines[n - 3];
  EXPECT_TRUE(std::regex_match(lines[n - 2], std::regex("info hashfull \\d+"))) << lines[n - 2];
  EXPECT_TRUE(std::regex_match(
      lines[n - 1],
      std::regex("bestmove [a-h][1-8][a-h][1-8][nbrq]?( ponder [a-h][1-8][a-h][1-8][nbrq]?)?")))
      << lines[n - 1];
}

// Depths announced by "info depth N" lines (the line opening an iteration).
std::vector<int> iteration_depths(const std::vector<std::string> &lines) {
  std::vector<int> depths;
  for (const std::string &line : lines) {
    if (starts_with(line, "info depth ") && line.find(" seldepth ") == std::string::npos)
      depths.push_back(info_int(line, "depth"));
  }
  return depths;
}

std::vector<int> one_to(int n) {
  std::vector<int> depths;
  for (int d = 1; d <= n; d++) depths.push_back(d);
  return depths;
}

struct DepthCase {
  const char *fen;
  std::vector<std::string> options;
  const char *go;
  int last_depth;
};

void PrintTo(const DepthCase &c, std::ostream *out) { *out << c.go << " in " << c.fen; }

class GoDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(GoDepth, SearchesEachIterationUpToTheLimitAndAnswersALegalMove) {
  const DepthCase &c = GetParam();
  std::vector<std::string> setup = c.options;
  setup.push_back(position_of(c.fen));
  auto engine = ready_engine(setup);
  const SearchOutput out = run_go(*engine, c.go);
  ASSERT_TRUE(out.answered);
  EXPECT_EQ(iteration_depths(out.lines), one_to(c.last_depth));
  EXPECT_GE(count_prefix(out.lines, "info multipv 1 depth " + std::to_string(c.last_depth) + " "),
            1);
  expect_final_report(out.lines);
  expect_legal_answer(c.fen, out.best);
  EXPECT_EQ(count_prefix(sync(*engine), "bestmove"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoDepth,
    ::testing::Values(
        DepthCase{"startpos", {}, "go depth 4", 4}, DepthCase{Kiwipete, {}, "go depth 3", 3},
        DepthCase{"4k3/1P6/8/8/8/8/6p1/4K3 b - - 0 1", {}, "go depth 5", 5},
        DepthCase{
            "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", {}, "go depth 3", 3},
        DepthCase{"startpos", {"setoption name Search Depth value 2"}, "go depth 6", 2},
        DepthCase{"startpos", {}, "go mate 2", 3}, DepthCase{"startpos", {}, "go depth 0", 1},
        // A forced reply is searched to depth 4 only, whatever the limits.
        DepthCase{OneReply, {}, "go depth 9", 4}, DepthCase{OneReply, {}, "go movetime 20000", 4}));

TEST(GoMovetime, AnswersCloseToTheMoveTime) {
  auto engine = ready_engine({"position startpos moves e2e4 c7c5"});
  const SearchOutput out = run_go(*engine, "go movetime 300");
  ASSERT_TRUE(out.answered);
  EXPECT_GE(out.seconds, 0.25);
  EXPECT_LE(out.seconds, 0.3 + Grace);
  expect_legal_answer("rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2", out.best);
}

struct ClockCase {
  const char *fen;
  const char *go;
  double hard;  // the hard budget the line gives
};

void PrintTo(const ClockCase &c, std::ostream *out) { *out << c.go << " in " << c.fen; }

class GoClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(GoClock, AnswersWithinTheHardBudget) {
  const ClockCase &c = GetParam();
  auto engine = ready_engine({position_of(c.fen)});
  const SearchOutput out = run_go(*engine, c.go, c.hard + 10.0);
  ASSERT_TRUE(out.answered) << c.go;
  EXPECT_LE(out.seconds, c.hard + Grace) << c.go;
  expect_legal_answer(c.fen, out.best);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoClock,
    ::testing::Values(ClockCase{"startpos", "go wtime 0 btime 0", 0.0},
                      ClockCase{"startpos", "go wtime -2000 btime -2000", 0.0},
                      ClockCase{"startpos", "go wtime 900 btime 900 winc 100 binc 100", 0.0},
                      ClockCase{"startpos", "go wtime 2000 btime 2000 winc -50 binc -50", 0.45},
                      ClockCase{"startpos", "go wtime 2500 btime 2500 movestogo 1", 1.375},
                      ClockCase{Kiwipete, "go wtime 3000 btime 3000 movestogo 0", 0.925},
                      ClockCase{Kiwipete, "go wtime 3000 btime 3000 movestogo -7", 0.925},
                      ClockCase{Kiwipete, "go wtime 3000 btime 3000 movestogo 99999", 0.925},
                      ClockCase{Kiwipete,
                                "go wtime 3000 btime 3000 winc 1000 binc 1000 movestogo 3", 1.85},
                      // Only the clock of the side to move counts.
                      ClockCase{"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                                "go wtime 600000 btime 500", 0.0},
                      ClockCase{"startpos", "go btime 600000 wtime 500", 0.0}));

TEST(GoInfinite, AnswersOnlyAfterStopAndExactlyOnce) {
  auto engine = ready_engine({"position startpos"});
  engine->send("go infinite");
  EXPECT_EQ(count_prefix(lines_during(*engine, 0.5), "bestmove"), 0);
  const SearchOutput out = run_go(*engine, "stop", Grace);
  ASSERT_TRUE(out.answered);
  expect_legal_answer("startpos", out.best);
  EXPECT_EQ(count_prefix(sync(*engine), "bestmove"), 0);
}

struct PonderCase {
  const char *go;
  const char *release;  // the command that ends pondering
};

void PrintTo(const PonderCase &c, std::ostream *out) { *out << c.go << ", then " << c.release; }

class GoPonder : public ::testing::TestWithParam<PonderCase> {};

TEST_P(GoPonder, HoldsTheMoveUntilReleased) {
  const PonderCase &c = GetParam();
  auto engine =
      ready_engine({"setoption name Ponder value true", "position fen " + std::string(Kiwipete)});
  engine->send(c.go);
  EXPECT_EQ(count_prefix(lines_during(*engine, 0.5), "bestmove"), 0);
  // The ponder search's limits count from the go, so both releases answer promptly here.
  const SearchOutput out = run_go(*engine, c.release, 2.0 + Grace);
  ASSERT_TRUE(out.answered);
  EXPECT_LE(out.seconds, 1.0 + Grace);
  expect_legal_answer(Kiwipete, out.best);
  EXPECT_EQ(count_prefix(sync(*engine), "bestmove"), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, GoPonder,
                         ::testing::Values(PonderCase{"go ponder wtime 3000 btime 3000",
                                                      "ponderhit"},
                                           PonderCase{"go ponder wtime 3000 btime 3000", "stop"},
                                           PonderCase{"go ponder movetime 800", "ponderhit"},
                                           PonderCase{"go ponder", "stop"}));

TEST(GoPonder, PonderhitLeavesTheSearchItsClockBudget) {
  auto engine = ready_engine({"position startpos"});
  engine->send("go ponder wtime 20000 btime 20000");  // soft 0.9 s, hard 9 s
  const SearchOutput out = run_go(*engine, "ponderhit", 9.0 + Grace);
  ASSERT_TRUE(out.answered);
  EXPECT_GE(out.seconds, 0.1);  // unlike stop it does not end the search at once: 0.9 s are left
  EXPECT_LE(out.seconds, 9.0 + Grace);
}

// Searches that end by themselves at once: no legal move at the root (the answer is the null
// move), or a mate that even the deepest iteration resolves in milliseconds. A ponder or
// infinite search still holds its answer back until stop or ponderhit.
struct SelfEndingCase {
  const char *fen;
  const char *go;
  const char *release;  // empty when the go line has no ponder or infinite
  const char *answer;
};

void PrintTo(const SelfEndingCase &c, std::ostream *out) {
  *out << c.go << " " << c.release << " in " << c.fen;
}

class SearchEndingByItself : public ::testing::TestWithParam<SelfEndingCase> {};

TEST_P(SearchEndingByItself, AnswersOnceWhenReleased) {
  const SelfEndingCase &c = GetParam();
  auto engine = ready_engine({position_of(c.fen)});
  engine->send(c.go);
  if (*c.release) {
    EXPECT_EQ(count_prefix(lines_during(*engine, 0.5), "bestmove"), 0);
    EXPECT_EQ(count_prefix(sync(*engine), "bestmove"), 0);
    engine->send(c.release);
  }
  const std::vector<std::string> answer = engine->read_until("bestmove", 5.0);
  ASSERT_FALSE(answer.empty());
  EXPECT_EQ(answer.back(), c.answer);
  EXPECT_EQ(count_prefix(sync(*engine), "bestmove"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SearchEndingByItself,
    ::testing::Values(SelfEndingCase{Mated, "go depth 3", "", "bestmove 0000"},
                      SelfEndingCase{Stalemated, "go movetime 200", "", "bestmove 0000"},
                      SelfEndingCase{Mated, "go wtime 10000 btime 10000", "", "bestmove 0000"},
                      SelfEndingCase{Mated, "go infinite", "stop", "bestmove 0000"},
                      SelfEndingCase{Stalemated, "go ponder", "ponderhit", "bestmove 0000"},
                      SelfEndingCase{MateInOne, "go infinite", "stop", "bestmove a1a8"},
                      SelfEndingCase{MatedInTwoPlies, "go ponder", "ponderhit",
                                     "bestmove h8g8 ponder a1a8"}));

TEST(DuringASearch, IsreadyAndUciAreAnsweredAtOnce) {
  auto engine = ready_engine({"position startpos"});
  engine->send("go infinite");
  engine->send("isready");
  const std::vector<std::string> ready = engine->read_until("readyok", Grace);
  ASSERT_FALSE(ready.empty());
  EXPECT_EQ(ready.back(), "readyok");
  EXPECT_EQ(count_prefix(ready, "bestmove"), 0);
  engine->send("uci");
  const std::vector<std::string> uci = engine->read_until("uciok", Grace);
  ASSERT_FALSE(uci.empty());
  EXPECT_EQ(uci.back(), "uciok");
  EXPECT_EQ(count_prefix(uci, "id name Salvex Vorin 1.0 Beta 4bx"), 1);
  EXPECT_EQ(count_prefix(uci, "bestmove"), 0);
  const SearchOutput out = run_go(*engine, "stop", Grace);
  ASSERT_TRUE(out.answered);
  expect_legal_answer("startpos", out.best);
}

TEST(DuringASearch, QuitEndsTheEngineWithoutABestMove) {
  auto engine = ready_engine({"position startpos"});
  engine->send("go infinite");
  engine->send("quit");
  EXPECT_EQ(engine->wait_exit(Grace + 2.0), 0);
  EXPECT_EQ(count_prefix(engine->read_to_end(1.0), "bestmove"), 0);
}

// Commands that would change the position, the options or the tables have no effect while a
// search runs or while its answer is held back.
TEST(DuringASearch, StateChangingCommandsAreIgnored) {
  const std::string other = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
  auto engine = ready_engine({"position startpos"});
  engine->send("go infinite");
  for (const std::string &command :
       {"position fen " + other, std::string("setoption name MultiPV value 3"),
        std::string("ucinewgame"), std::string("go depth 1"), std::string("go infinite")})
    engine->send(command);
  EXPECT_EQ(count_prefix(lines_during(*engine, 0.3), "bestmove"), 0);
  const SearchOutput stopped = run_go(*engine, "stop", Grace);
  ASSERT_TRUE(stopped.answered);
  expect_legal_answer("startpos", stopped.best);
  EXPECT_EQ(count_prefix(sync(*engine), "bestmove"), 0);

  // The next search still runs on the start position with a single line.
  const SearchOutput next = run_go(*engine, "go depth 2");
  ASSERT_TRUE(next.answered);
  expect_legal_answer("startpos", next.best);
  EXPECT_EQ(count_prefix(next.lines, "info multipv 2 "), 0);
}

// A GUI sends stop and the next position and go together: they apply after the answer.
TEST(DuringASearch, CommandsAfterStopWaitForTheSearchToEnd) {
  auto engine = ready_engine({"position startpos"});
  engine->send("go infinite");
  engine->send_raw("stop\nposition startpos moves e2e4\ngo depth 2\n");
  const std::vector<std::string> first = engine->read_until("bestmove", Grace);
  ASSERT_FALSE(first.empty());
  expect_legal_answer("startpos", parse_bestmove(first.back()));
  const std::vector<std::string> second = engine->read_until("bestmove");
  ASSERT_FALSE(second.empty());
  expect_legal_answer("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                      parse_bestmove(second.back()));
  EXPECT_EQ(count_prefix(sync(*engine), "bestmove"), 0);
}

TEST(WhileAnswerIsHeldBack, StateChangingCommandsAreIgnored) {
  auto engine = ready_engine({"position fen " + std::string(Mated)});
  engine->send("go infinite");
  engine->send("position startpos");
  engine->send("go depth 1");
  EXPECT_EQ(count_prefix(sync(*engine), "bestmove"), 0);
  engine->send("stop");
  const std::vector<std::string> answer = engine->read_until("bestmove", Grace);
  ASSERT_FALSE(answer.empty());
  EXPECT_EQ(answer.back(), "bestmove 0000");
  // Still the mated position: the ignored position command changed nothing.
  const SearchOutput next = run_go(*engine, "go depth 1");
  EXPECT_EQ(next.lines.back(), "bestmove 0000");
}

// A multipv line's score, ordered so that better scores compare greater.
int comparable_score(const std::string &line) {
  const int mate = info_int(line, "mate", 0);
  if (line.find(" score mate ") != std::string::npos)
    return mate > 0 ? 100000 - mate : -100000 - mate;
  return info_int(line, "cp", 0);
}

std::string first_pv_move(const std::string &line) {
  const size_t at = line.find(" pv ");
  if (at == std::string::npos) return "";
  return line.substr(at + 4, line.find(' ', at + 4) - (at + 4));
}

TEST(MultiPV, PrintsDistinctLinesSortedByScore) {
  auto engine =
      ready_engine({"setoption name MultiPV value 3", "position fen " + std::string(Kiwipete)});
  const SearchOutput out = run_go(*engine, "go depth 4");
  ASSERT_TRUE(out.answered);
  std::vector<std::string> rows;
  for (const std::string &line : out.lines)
    if (starts_with(line, "info multipv ")) rows.push_back(line);
  ASSERT_GE(rows.size(), 3u);
  const std::vector<std::string> last(rows.end() - 3, rows.end());
  std::set<std::string> firsts;
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(info_int(last[i], "multipv"), i + 1);
    EXPECT_EQ(info_int(last[i], "depth"), 4);
    firsts.insert(first_pv_move(last[i]));
    if (i > 0) {
      EXPECT_GE(comparable_score(last[i - 1]), comparable_score(last[i]));
    }
  }
  EXPECT_EQ(firsts.size(), 3u);
  EXPECT_EQ(first_pv_move(last[0]), out.best.move);
  expect_legal_answer(Kiwipete, out.best);
}

TEST(GoLine, MissingValueEndsTheEngine) {
  auto engine = ready_engine({"position startpos"});
  engine->send("go wtime 1000 btime");
  EXPECT_EQ(engine->wait_exit(), 1);
  EXPECT_EQ(engine->error_text(), "go_read_params(): missing argument\n");
}

}  // namespace

// Crowded positions make the first iteration slow; the hard time limit, stop, isready and quit
// still end or answer it at once. The best move is then the best root move scored so far, or
// the first in the root order.
TEST(FirstIteration, StopAndTheHardLimitEndItAndQuitIsAnsweredAtOnce) {
  for (const char *fen : {"Q2K1Qq1/r6P/N5q1/3p4/1Q3B2/1qqn1P1Q/p3pkp1/q1Q3R1 w - - 0 1",
                          "kqqqqqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/KQQQQQQQ w - - 0 1"}) {
    SCOPED_TRACE(fen);
    auto engine = ready_engine({position_of(fen)});
    const SearchOutput timed = run_go(*engine, "go movetime 50", 0.15 + Grace);
    ASSERT_TRUE(timed.answered);
    EXPECT_LE(timed.seconds, 0.15 + Grace);
    expect_legal_answer(fen, timed.best);

    engine->send("go infinite");
    EXPECT_EQ(count_prefix(lines_during(*engine, 0.2), "bestmove"), 0);
    engine->send("isready");
    EXPECT_EQ(engine->wait_for("readyok", 0.05 + Grace), "readyok");
    const SearchOutput stopped = run_go(*engine, "stop", 0.05 + Grace);
    ASSERT_TRUE(stopped.answered);
    expect_legal_answer(fen, stopped.best);

    engine->send("go infinite");
    engine->send("quit");
    EXPECT_EQ(engine->wait_exit(Grace), 0);
  }
}

// In Chess960 mode a search writes castling as the king taking its rook, in the best move and
// in its line; off, as the king's move to the g file (here: the king does not move at all).
TEST(Chess960Search, CastlingIsWrittenAsTheKingTakingItsRook) {
  const std::string position =
      "position fen qbbnrnkr/pppppppp/8/8/8/8/PPPPPPPP/QBBNRNKR w HEhe - 0 1 moves f1e3 f8e6";
  for (const auto &[mode, castling] : {std::pair{"true", "g1h1"}, std::pair{"false", "g1g1"}}) {
    SCOPED_TRACE(mode);
    auto engine =
        ready_engine({std::string("setoption name UCI_Chess960 value ") + mode, position});
    const SearchOutput out = run_go(*engine, std::string("go depth 4 searchmoves ") + castling);
    ASSERT_TRUE(out.answered);
    EXPECT_EQ(out.best.move, castling);
    bool line_shown = false;
    for (const std::string &line : out.lines) {
      if (line.rfind("info multipv 1 ", 0) == 0 &&
          line.find(" pv " + std::string(castling)) != std::string::npos)
        line_shown = true;
    }
    EXPECT_TRUE(line_shown);
  }
}
