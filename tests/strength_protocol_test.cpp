// Limited strength through the real binary: the options and their range, legal answers at every
// level, the mates and the hanging queens that no level misses, the lines shown for the move
// played, stop and ponderhit, the clock, and an engine with the options off unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "interface/strength.h"
#include "tests/support/engine_process.h"
#include "tests/support/game_record.h"
#include "tests/support/perft_data.h"
#include "tests/support/uci_search.h"

namespace {

using Lines = std::vector<std::string>;

// Time the engine may take beyond its limit: the pipes and a loaded machine.
constexpr double Grace = 1.0;

// Levels across the scale, the top one the last below full strength.
const int Levels[] = {StrengthEloMin, 1700, 2000, StrengthEloMax - 50};

// A short clock with a small overhead: a few hundredths of a second a move.
const char *const ShortClock = "go wtime 1000 btime 1000";

// An engine without its book, limited to elo (0: not limited), that has handled the commands.
std::unique_ptr<EngineProcess> engine_at(int elo, const Lines &commands = {}) {
  Lines setup = {"setoption name Move Overhead value 20"};
  if (elo > 0) {
    setup.push_back("setoption name UCI_LimitStrength value true");
    setup.push_back("setoption name UCI_Elo value " + std::to_string(elo));
  }
  setup.insert(setup.end(), commands.begin(), commands.end());
  return ready_engine(setup);
}

// A line of the report without its "info multipv K " head: what the row says of its line.
std::string row_body(const std::string &line) {
  const size_t at = line.find(" depth ");
  return at == std::string::npos ? line : line.substr(at);
}

// The move played is the first move of the last line shown first, and the ponder move follows
// it. With several lines, that line is either the first row of a report or a row the search
// showed before, repeated word for word: its score is the one the search found for it.
void expect_played_line_shown(const SearchOutput &out) {
  size_t last_first = out.lines.size();
  int rows = 0;
  for (size_t i = 0; i < out.lines.size(); i++) {
    if (starts_with(out.lines[i], "info multipv 1 ")) last_first = i;
    if (starts_with(out.lines[i], "info multipv "))
      rows = std::max(rows, info_int(out.lines[i], "multipv"));
  }
  ASSERT_LT(last_first, out.lines.size());
  const std::string &line = out.lines[last_first];
  const std::vector<std::string> pv = pv_of(line);
  ASSERT_FALSE(pv.empty());
  EXPECT_EQ(pv[0], out.best.move);
  if (pv.size() >= 2) {
    EXPECT_EQ(pv[1], out.best.ponder);
  }
  if (rows < 2) return;
  const bool report_row = last_first + 1 < out.lines.size() &&
                          starts_with(out.lines[last_first + 1], "info multipv 2 ");
  bool shown_before = false;
  for (size_t i = 0; i < last_first && !report_row && !shown_before; i++) {
    shown_before =
        starts_with(out.lines[i], "info multipv ") && row_body(out.lines[i]) == row_body(line);
  }
  EXPECT_TRUE(report_row || shown_before) << line;
}

}  // namespace

// Both options follow the existing ones (the whole list is in uci_protocol_test.cpp); UCI_Elo
// values outside its range count as its ends: below as the least level, above as full strength.
TEST(LimitStrength, EloOutsideItsRangeCountsAsItsEnds) {
  const std::string fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
  const std::string go = "go nodes 40000";
  auto nodes_at = [&](const Lines &settings) {
    auto engine = engine_at(0, settings);
    engine->send(position_of(fen));
    const SearchOutput out = run_go(*engine, go);
    EXPECT_TRUE(out.answered);
    expect_legal_answer(fen, out.best);
    return final_nodes(out);
  };
  const Lines on = {"setoption name UCI_LimitStrength value true"};
  auto with_elo = [&](const std::string &elo) {
    Lines settings = on;
    settings.push_back("setoption name UCI_Elo value " + elo);
    return settings;
  };
  const long long least = nodes_at(with_elo(std::to_string(StrengthEloMin)));
  EXPECT_LT(least, 40000);
  EXPECT_EQ(nodes_at(with_elo("0")), least);
  EXPECT_EQ(nodes_at(with_elo("-300")), least);
  EXPECT_EQ(nodes_at(with_elo("abc")), least);
  const long long full = nodes_at({});
  EXPECT_EQ(full, 40000);
  EXPECT_EQ(nodes_at(with_elo(std::to_string(StrengthEloMax))), full);
  EXPECT_EQ(nodes_at(with_elo("99999")), full);

  auto engine = engine_at(0);
  engine->send("uci");
  const Lines listed = engine->read_until("uciok");
  const std::string range =
      " min " + std::to_string(StrengthEloMin) + " max " + std::to_string(StrengthEloMax);
  EXPECT_EQ(count_prefix(listed, "option name UCI_LimitStrength type check default false"), 1);
  EXPECT_EQ(count_prefix(listed, "option name UCI_Elo type spin default " +
                                     std::to_string(StrengthEloMin) + range),
            1);
}

// With UCI_LimitStrength off, a rating changes nothing: the same count and the same line as an
// engine that never heard of it.
TEST(LimitStrength, OffTheRatingChangesNothing) {
  const std::string fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
  SearchOutput outs[2];
  for (int i = 0; i < 2; i++) {
    auto engine = engine_at(0, {i == 0 ? "setoption name UCI_Elo value 1500"
                                       : "setoption name UCI_LimitStrength value false"});
    engine->send(position_of(fen));
    outs[i] = run_go(*engine, "go nodes 60000");
    ASSERT_TRUE(outs[i].answered);
  }
  auto plain = engine_at(0);
  plain->send(position_of(fen));
  const SearchOutput reference = run_go(*plain, "go nodes 60000");
  for (const SearchOutput &out : outs) {
    EXPECT_EQ(final_nodes(out), final_nodes(reference));
    EXPECT_EQ(out.best.move, reference.best.move);
    EXPECT_EQ(out.best.ponder, reference.best.ponder);
  }
}

// Every level answers every reference position with a legal move (and a legal ponder move), and
// shows the line it plays.
TEST(LimitStrength, EveryLevelAnswersLegallyAndShowsItsLine) {
  const std::vector<perft_case_t> cases = perft_cases();
  ASSERT_GE(cases.size(), 10u);
  const int count = int(sizeof Levels / sizeof Levels[0]);
  for (int k = 0; k < count; k++) {
    auto engine = engine_at(Levels[k]);
    // Each position is played at two of the levels.
    for (size_t i = 0; i < cases.size(); i++) {
      if (int(i % size_t(count)) != k && int((i + 2) % size_t(count)) != k) continue;
      const std::string &fen = cases[i].fen;
      engine->send(position_of(fen));
      const SearchOutput out = run_go(*engine, ShortClock, 2.0 + Grace);
      ASSERT_TRUE(out.answered) << Levels[k] << " " << fen;
      expect_legal_answer(fen, out.best);
      expect_played_line_shown(out);
    }
  }
}

// The weakest level varies its play among near-equal moves, and each move it plays is a line it
// showed.
TEST(LimitStrength, TheWeakestLevelDrawsAmongNearEqualLines) {
  auto engine = engine_at(StrengthEloMin, {"position startpos"});
  std::set<std::string> played;
  for (int i = 0; i < 12; i++) {
    const SearchOutput out = run_go(*engine, "go nodes 2000");
    ASSERT_TRUE(out.answered);
    expect_legal_answer("startpos", out.best);
    expect_played_line_shown(out);
    played.insert(out.best.move);
  }
  EXPECT_GE(played.size(), 2u);
}

struct MustPlayCase {
  const char *fen;
  const char *move;  // the one move, or empty: any move that mates
};

void PrintTo(const MustPlayCase &c, std::ostream *out) { *out << c.fen; }

class MustPlay : public ::testing::TestWithParam<MustPlayCase> {};

// A mate in one and a queen left hanging are never missed, at any level, in any try.
TEST_P(MustPlay, EveryLevelPlaysIt) {
  const MustPlayCase &c = GetParam();
  for (int elo : Levels) {
    auto engine = engine_at(elo, {position_of(c.fen)});
    for (int attempt = 0; attempt < 3; attempt++) {
      const SearchOutput out = run_go(*engine, ShortClock, 2.0 + Grace);
      ASSERT_TRUE(out.answered) << elo;
      if (*c.move != '\0') {
        EXPECT_EQ(out.best.move, c.move) << "UCI_Elo " << elo;
      } else {
        GameRecord game(c.fen);
        ASSERT_TRUE(game.play(out.best.move)) << out.best.move;
        EXPECT_EQ(game.result(), "checkmate") << out.best.move << " at UCI_Elo " << elo;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    MateInOne, MustPlay,
    ::testing::Values(
        MustPlayCase{"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", ""},
        MustPlayCase{"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", ""},
        MustPlayCase{"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", ""},
        MustPlayCase{"6rk/6pp/8/6N1/8/8/8/6K1 w - - 0 1", ""},
        MustPlayCase{"k7/8/1K6/8/8/8/7Q/8 w - - 0 1", ""}));

INSTANTIATE_TEST_SUITE_P(
    HangingQueen, MustPlay,
    ::testing::Values(
        MustPlayCase{"4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1", "d2d5"},
        MustPlayCase{"r1b1kbnr/pppp1ppp/2n5/4p3/2B1P2q/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 1", "f3h4"},
        MustPlayCase{"rnbqkb1r/pppp1ppp/5n2/4p2Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 0 1", "f6h5"},
        MustPlayCase{"rnb1kbnr/ppp1pppp/8/3q4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", "e4d5"},
        MustPlayCase{"8/5k2/8/2q5/8/1N6/6K1/8 w - - 0 1", "b3c5"},
        MustPlayCase{"8/8/8/3k4/4Q3/8/8/6K1 b - - 0 1", "d5e4"}));

// A limited ponder or infinite search keeps its budget, but its move still waits for ponderhit
// or stop; the wait after a short search ends at a stop.
TEST(LimitStrength, PonderAndInfiniteWaitForTheirRelease) {
  auto engine =
      engine_at(StrengthEloMin, {"setoption name Ponder value true", "position startpos"});
  for (const auto &[go, release] :
       {std::pair{"go ponder wtime 5000 btime 5000", "ponderhit"},
        std::pair{"go ponder wtime 5000 btime 5000", "stop"}, std::pair{"go infinite", "stop"}}) {
    engine->send(go);
    const Lines meanwhile = lines_during(*engine, 0.4);
    EXPECT_EQ(count_prefix(meanwhile, "bestmove"), 0) << go;
    EXPECT_GE(count_prefix(meanwhile, "info multipv 1 "), 1) << go;
    const SearchOutput out = run_go(*engine, release, 1.0 + Grace);
    ASSERT_TRUE(out.answered) << go << " " << release;
    EXPECT_LE(out.seconds, 1.0 + Grace);
    expect_legal_answer("startpos", out.best);
    EXPECT_EQ(count_prefix(sync(*engine), "bestmove"), 0);
  }
  // A search over long before its share of a long move time waits, and stop ends the wait.
  engine->send("go movetime 20000");
  EXPECT_EQ(count_prefix(lines_during(*engine, 0.4), "bestmove"), 0);
  const SearchOutput out = run_go(*engine, "stop", Grace);
  ASSERT_TRUE(out.answered);
  expect_legal_answer("startpos", out.best);
}

// A limited search takes a share of its clock budget, never more than the move time.
TEST(LimitStrength, TheMoveTimeIsKept) {
  auto engine = engine_at(1700, {"position startpos moves e2e4 e7e5"});
  const SearchOutput out = run_go(*engine, "go movetime 400", 0.4 + Grace);
  ASSERT_TRUE(out.answered);
  EXPECT_GE(out.seconds, 0.3);
  EXPECT_LE(out.seconds, 0.4 + Grace);
}

// A limited search uses one thread, whatever "Threads" says: its node count is the exact
// budget of one thread.
TEST(LimitStrength, SearchesWithOneThread) {
  const std::string fen =
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";
  long long nodes[2];
  for (int i = 0; i < 2; i++) {
    auto engine = engine_at(
        2000, {i == 0 ? "setoption name Threads value 1" : "setoption name Threads value 4",
               position_of(fen)});
    const SearchOutput out = run_go(*engine, "go nodes 30000");
    ASSERT_TRUE(out.answered);
    expect_legal_answer(fen, out.best);
    nodes[i] = final_nodes(out);
  }
  EXPECT_EQ(nodes[1], nodes[0]);
}
