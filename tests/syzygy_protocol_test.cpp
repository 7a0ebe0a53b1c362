// The endgame tables seen from a GUI, through the real binary: SyzygyPath answers in exactly one
// info line, bad folders and damaged tables leave the engine playing without tables, and with
// the tables of the shared data folder the engine keeps won and drawn endings, counts its table
// hits and reports table wins in centipawns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "position/value.h"
#include "tablebase/tablebase.h"
#include "tests/support/engine_process.h"
#include "tests/support/syzygy.h"
#include "tests/support/uci_search.h"

namespace {

using Lines = std::vector<std::string>;

const char *const KingQueenVsKing = "8/8/8/4k3/8/8/8/KQ6 w - - 0 1";   // won, 17 plies to mate
const char *const KingPawnVsKing = "4k3/8/4K3/4P3/8/8/8/8 w - - 0 1";  // Kd6, Kf6 win
const char *const RookVsRook = "8/3k4/8/2r5/8/8/4R3/4K3 w - - 0 1";    // drawn; five moves lose

// The lines answering a SyzygyPath setting, up to the readyok that follows it.
Lines set_path(EngineProcess &engine, const std::string &path) {
  engine.send("setoption name SyzygyPath value " + path);
  Lines lines = sync(engine);
  if (!lines.empty()) lines.pop_back();  // readyok
  return lines;
}

// The score of an info line with a score: "cp N" or "mate N".
struct Score {
  std::string kind;
  int value = 0;
};

std::vector<Score> scores_of(const Lines &lines) {
  std::vector<Score> scores;
  for (const std::string &line : lines) {
    const size_t at = line.find(" score ");
    if (at == std::string::npos) continue;
    Score score;
    score.kind = line.substr(at + 7, line.find(' ', at + 7) - (at + 7));
    score.value = info_int(line, score.kind, 0);
    scores.push_back(score);
  }
  return scores;
}

// Lines that carry a node count but no table hits, or the other way round when with_hits.
int lines_with_nodes(const Lines &lines, bool with_hits) {
  int count = 0;
  for (const std::string &line : lines) {
    if (line.find(" nodes ") == std::string::npos) continue;
    const bool hits = line.find(" tbhits ") != std::string::npos;
    count += hits == with_hits;
  }
  return count;
}

struct BadPath {
  const char *what;
  bool needs_tables;                                          // built from the shared tables
  std::function<std::string(const scratch_folder_t &)> make;  // the SyzygyPath value
};

const BadPath BadPaths[] = {
    {"a folder that does not exist", false,
     [](const scratch_folder_t &scratch) { return scratch.path() + "/missing"; }},
    {"a file instead of a folder", false,
     [](const scratch_folder_t &scratch) {
       const std::string file = scratch.path() + "/plain.txt";
       std::ofstream(file) << "not a folder\n";
       return file;
     }},
    {"a folder without tables", false,
     [](const scratch_folder_t &scratch) { return scratch.path(); }},
    {"a table file full of noise", false,
     [](const scratch_folder_t &scratch) {
       std::ofstream out(scratch.path() + "/KQvK.rtbw", std::ios::binary);
       for (int i = 0; i < 4096; i++) out.put(char(i * 37 + 11));
       return scratch.path();
     }},
    {"a table cut short by one block", true,
     [](const scratch_folder_t &scratch) {
       const std::string table = scratch.copy_table("KRvK.rtbw");
       std::filesystem::resize_file(table, std::filesystem::file_size(table) - 64);
       return scratch.path();
     }},
    {"a table under the name of other material", true,
     [](const scratch_folder_t &scratch) {
       std::filesystem::copy_file(syzygy_folder() + "/KBvK.rtbw", scratch.path() + "/KNvK.rtbw");
       return scratch.path();
     }},
    {"a bit flipped in the men of a header", true,
     [](const scratch_folder_t &scratch) {
       std::fstream file(scratch.copy_table("KQvK.rtbw"),
                         std::ios::in | std::ios::out | std::ios::binary);
       file.seekp(7);
       file.put('\x67');  // 0x66, the white king of both sides, becomes a piece of no kind
       return scratch.path();
     }},
    {"good tables, then a folder that does not exist", true,
     [](const scratch_folder_t &scratch) { return syzygy_folder() + ":" + scratch.path() + "/x"; }},
};

class SyzygyBadPath : public testing::TestWithParam<BadPath> {};

// How a case shows in a failure message (gtest would print its bytes, padding included).
void PrintTo(const BadPath &path, std::ostream *out) { *out << path.what; }

std::string name_of(const testing::TestParamInfo<BadPath> &info) {
  std::string name;
  for (const char *c = info.param.what; *c != '\0'; c++) name += std::isalnum(*c) ? *c : '_';
  return name;
}

}  // namespace

// One info line says why, nothing reaches standard error, and the engine searches on without
// tables: its info lines carry no table hits.
TEST_P(SyzygyBadPath, SaysWhyInOneInfoLineAndPlaysWithoutTables) {
  const BadPath &bad = GetParam();
  if (bad.needs_tables && syzygy_folder().empty()) {
    GTEST_SKIP() << "no Syzygy tables in the shared data folder";
  }
  scratch_folder_t scratch;
  const std::string path = bad.make(scratch);
  auto engine = ready_engine();
  const Lines answer = set_path(*engine, path);
  ASSERT_EQ(answer.size(), 1u) << bad.what;
  EXPECT_TRUE(starts_with(answer[0], "info string ")) << answer[0];
  EXPECT_NE(answer[0].find("without endgame tables"), std::string::npos) << answer[0];

  engine->send(std::string("position fen ") + KingQueenVsKing);
  const SearchOutput out = run_go(*engine, "go depth 4");
  ASSERT_TRUE(out.answered);
  EXPECT_GT(lines_with_nodes(out.lines, false), 0);
  EXPECT_EQ(lines_with_nodes(out.lines, true), 0);
  engine->send("quit");
  EXPECT_EQ(engine->wait_exit(), 0);
  EXPECT_EQ(engine->error_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, SyzygyBadPath, testing::ValuesIn(BadPaths), name_of);

class SyzygyTables : public testing::Test {
 protected:
  void SetUp() override {
    if (!tablebase_supported()) GTEST_SKIP() << "built without libfathom";
    folder = syzygy_folder();
    if (folder.empty()) GTEST_SKIP() << "no Syzygy tables in the shared data folder";
  }
  // An engine with the shared tables loaded (and its answer checked) and the given threads.
  std::unique_ptr<EngineProcess> engine_with_tables(int threads = 1) {
    auto engine = ready_engine({"setoption name Threads value " + std::to_string(threads)});
    const Lines answer = set_path(*engine, folder);
    EXPECT_EQ(answer, (Lines{"info string Syzygy tables loaded from " + folder + ", up to 4 men"}));
    return engine;
  }
  std::string folder;
};

// Only Kd6 and Kf6 win; with one thread or several the engine plays one of them, and every
// info line with a node count shows the table hits, the root's four moves at least.
TEST_F(SyzygyTables, WonEndingPlaysAWinningMoveAndCountsTableHits) {
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    auto engine = engine_with_tables(threads);
    engine->send(std::string("position fen ") + KingPawnVsKing);
    const SearchOutput out = run_go(*engine, "go depth 8");
    ASSERT_TRUE(out.answered);
    EXPECT_TRUE(out.best.move == "e6d6" || out.best.move == "e6f6") << out.best.move;
    EXPECT_EQ(lines_with_nodes(out.lines, false), 0);
    for (const std::string &line : out.lines) {
      if (line.find(" tbhits ") != std::string::npos) {
        EXPECT_GE(info_int(line, "tbhits"), 4) << line;
      }
    }
  }
}

// A table win is a centipawn score above every evaluation and below every mate; the report
// never calls it a mate.
TEST_F(SyzygyTables, TableWinIsReportedInCentipawnsNeverAsAMate) {
  auto engine = engine_with_tables();
  engine->send(std::string("position fen ") + KingQueenVsKing);
  const SearchOutput out = run_go(*engine, "go depth 4");  // too shallow for the mate
  ASSERT_TRUE(out.answered);
  const std::vector<Score> scores = scores_of(out.lines);
  ASSERT_FALSE(scores.empty());
  for (const Score &score : scores) {
    EXPECT_EQ(score.kind, "cp");
    EXPECT_GT(score.value, ValueTbBound);
    EXPECT_LE(score.value, ValueMateBound);
  }
  EXPECT_EQ(scores.back().value, ValueTbWin - 17);  // Kb2 and mate 17 plies later (fathom)
}

// The drawn rook ending: a drawing move, and no score that reads as a table result or a mate.
TEST_F(SyzygyTables, DrawnRookEndingNeverReportsATableWin) {
  auto engine = engine_with_tables();
  engine->send(std::string("position fen ") + RookVsRook);
  const SearchOutput out = run_go(*engine, "go depth 9");
  ASSERT_TRUE(out.answered);
  const std::set<std::string> losing = {"e2c2", "e2e5", "e2e6", "e2e7", "e2e8"};
  EXPECT_EQ(losing.count(out.best.move), 0u) << out.best.move;
  for (const Score &score : scores_of(out.lines)) {
    EXPECT_EQ(score.kind, "cp");
    EXPECT_LE(std::abs(score.value), ValueTbBound);
  }
}

// A root the tables call drawn is reported with the draw score on every line, whatever the
// search's evaluation says (a cursed win under the fifty-move rule one centipawn above it).
// The results are fathom's (WDL "Draw" for the first three, "CursedWin" for the last).
TEST_F(SyzygyTables, DrawnRootsReportTheTablesScore) {
  const struct {
    const char *fen;
    const char *go;
    int score;
  } cases[] = {
      {"8/8/6P1/8/7p/8/K5k1/8 b - - 0 1", "go depth 20", 0},      // showed cp -737
      {"1kN5/8/P7/8/8/2K5/8/8 w - - 0 1", "go depth 20", 0},      // showed cp +559
      {"8/8/8/8/8/4k3/4P3/4K3 b - - 0 1", "go nodes 200000", 0},  // showed cp -216
      {"8/8/8/8/8/3k4/4R3/7K w - - 75 1", "go depth 20", 1},      // cursed win: showed cp 587
  };
  auto engine = engine_with_tables();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fen);
    engine->send("ucinewgame");
    engine->send(std::string("position fen ") + c.fen);
    const SearchOutput out = run_go(*engine, c.go, 60.0);
    ASSERT_TRUE(out.answered);
    expect_legal_answer(c.fen, out.best);
    const std::vector<Score> scores = scores_of(out.lines);
    ASSERT_FALSE(scores.empty());
    for (const Score &score : scores) {
      EXPECT_EQ(score.kind, "cp");
      EXPECT_EQ(score.value, c.score);
    }
  }
}

// searchmoves narrows the moves the tables rank: the best result among those asked for.
TEST_F(SyzygyTables, SearchmovesAreRankedAmongThemselves) {
  const struct {
    const char *moves;
    std::set<std::string> answers;
  } cases[] = {
      {"e6d5", {"e6d5"}},               // only a draw is asked for: it is played
      {"e6d5 e6f6 e6f5", {"e6f6"}},     // the one win among them
      {"e6d6 e6f6", {"e6d6", "e6f6"}},  // both winning moves
  };
  auto engine = engine_with_tables(2);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.moves);
    engine->send(std::string("position fen ") + KingPawnVsKing);
    const SearchOutput out = run_go(*engine, std::string("go depth 6 searchmoves ") + c.moves);
    ASSERT_TRUE(out.answered);
    EXPECT_EQ(c.answers.count(out.best.move), 1u) << out.best.move;
  }
}

// Emptying the path drops the tables without a word; the info lines lose their table hits.
TEST_F(SyzygyTables, EmptyPathDropsTheTablesSilently) {
  auto engine = engine_with_tables();
  EXPECT_EQ(set_path(*engine, "<empty>"), Lines{});
  engine->send(std::string("position fen ") + KingPawnVsKing);
  const SearchOutput out = run_go(*engine, "go depth 3");
  ASSERT_TRUE(out.answered);
  EXPECT_EQ(lines_with_nodes(out.lines, true), 0);
  engine->send("quit");
  EXPECT_EQ(engine->wait_exit(), 0);
  EXPECT_EQ(engine->error_text(), "");
}

namespace {

struct ChangeOnDisk {
  const char *what;
  std::function<void(const std::string &folder)> change;
};

const ChangeOnDisk ChangesOnDisk[] = {
    {"distance-to-zero table emptied",
     [](const std::string &folder) { std::filesystem::resize_file(folder + "/KRvK.rtbz", 0); }},
    {"win-draw-loss table emptied",
     [](const std::string &folder) { std::filesystem::resize_file(folder + "/KRvK.rtbw", 0); }},
    {"distance-to-zero table rewritten with another table's bytes",
     [](const std::string &folder) {
       std::ifstream in(syzygy_folder() + "/KQvKR.rtbz", std::ios::binary);
       std::ofstream(folder + "/KRvK.rtbz", std::ios::binary | std::ios::trunc) << in.rdbuf();
     }},
    {"tables removed",
     [](const std::string &folder) {
       std::filesystem::remove(folder + "/KRvK.rtbz");
       std::filesystem::remove(folder + "/KRvK.rtbw");
     }},
};

class SyzygyChangedOnDisk : public testing::TestWithParam<ChangeOnDisk> {};

void PrintTo(const ChangeOnDisk &change, std::ostream *out) { *out << change.what; }

std::string change_name(const testing::TestParamInfo<ChangeOnDisk> &info) {
  std::string name;
  for (const char *c = info.param.what; *c != '\0'; c++) name += std::isalnum(*c) ? *c : '_';
  return name;
}

}  // namespace

// Tables loaded are the engine's: whatever happens to their files afterwards, a search of their
// material still answers with a winning move from the tables, and the engine ends cleanly.
TEST_P(SyzygyChangedOnDisk, LoadedTablesStillAnswerTheSearch) {
  if (!tablebase_supported()) GTEST_SKIP() << "built without libfathom";
  if (syzygy_folder().empty()) GTEST_SKIP() << "no Syzygy tables in the shared data folder";
  scratch_folder_t scratch;
  for (const char *name : {"KRvK.rtbw", "KRvK.rtbz", "KQvKR.rtbw", "KQvKR.rtbz"}) {
    scratch.copy_table(name);
  }
  auto engine = ready_engine();
  const Lines answer = set_path(*engine, scratch.path());
  ASSERT_EQ(answer,
            (Lines{"info string Syzygy tables loaded from " + scratch.path() + ", up to 4 men"}));
  GetParam().change(scratch.path());
  const char *const fen = "8/8/8/4k3/8/8/8/KR6 w - - 0 1";  // won: Kb2 the fastest (fathom)
  engine->send(std::string("position fen ") + fen);
  const SearchOutput out = run_go(*engine, "go nodes 20000");
  ASSERT_TRUE(out.answered);
  expect_legal_answer(fen, out.best);
  EXPECT_GT(lines_with_nodes(out.lines, true), 0);  // the tables were used
  for (const Score &score : scores_of(out.lines)) EXPECT_GT(score.value, ValueTbBound);
  engine->send("quit");
  EXPECT_EQ(engine->wait_exit(), 0);
  EXPECT_EQ(engine->error_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Changes, SyzygyChangedOnDisk, testing::ValuesIn(ChangesOnDisk),
                         change_name);
