#include "tablebase/tablebase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "movegen/move_legal.h"
#include "position/fen.h"
#include "position/move.h"
#include "tests/support/syzygy.h"
#include "tests/support/tables.h"
#include "tools/tb_positions.h"

namespace {

class TablebaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tables_init();
    if (!tablebase_supported()) GTEST_SKIP() << "built without libfathom";
    folder = syzygy_folder();
    if (folder.empty()) GTEST_SKIP() << "no Syzygy tables in the shared data folder";
    const tablebase_load_t load = tablebase_init(folder);
    ASSERT_EQ(load.error, "");
    ASSERT_EQ(load.largest, 4);
  }
  void TearDown() override { tablebase_free(); }

  board_t *board_of(const char fen[]) {
    board_from_fen(&board, fen);
    return &board;
  }
  // The kept root moves as UCI texts, in order.
  std::vector<std::string> root_moves(const char fen[], bool use_50_rule, tablebase_root_t *root) {
    board_from_fen(&board, fen);
    list_t list;
    gen_legal_moves(&list, &board);
    *root = tablebase_rank_root_moves(&board, &list, use_50_rule);
    std::vector<std::string> moves;
    for (int i = 0; i < list.count; i++) {
      char text[8];
      move_to_string(list.moves[i], text, sizeof text);
      moves.push_back(text);
    }
    return moves;
  }

  std::string folder;
  board_t board{};
};

struct known_t {
  const char *fen;
  tablebase_wdl_t wdl;      // the win-draw-loss probe (TbFailed at a halfmove count > 0)
  tablebase_wdl_t dtz_wdl;  // the distance-to-zero probe's result
  int dtz;
};

// Values from Debian's fathom command (fathom --path=... FEN); fathom prints the distance
// without a sign, and a checkmated side to move as "Win", DTZ 0.
constexpr known_t Known[] = {
    {"8/8/8/8/8/2k5/8/KQ6 w - - 0 1", TbWin, TbWin, 11},       // KQvK
    {"8/8/8/8/8/2k5/8/KQ6 b - - 0 1", TbLoss, TbLoss, -14},    // the same, Black to move
    {"k7/8/1K6/8/8/8/8/1R6 w - - 0 1", TbWin, TbWin, 3},       // KRvK, mate in two
    {"8/8/3k4/3r4/8/3R4/3K4/8 w - - 0 1", TbDraw, TbDraw, 0},  // KRvKR
    {"4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", TbWin, TbWin, 3},      // KPvK won
    {"4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", TbLoss, TbLoss, -4},   // by either side to move
    {"8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", TbDraw, TbDraw, 0},    // KPvK drawn, White to move
    {"8/4k3/8/4K3/4P3/8/8/8 b - - 0 1", TbLoss, TbLoss, -4},   // won with Black to move
    {"8/8/8/8/8/8/k1p5/2K5 b - - 0 1", TbWin, TbWin, 5},       // KvKP, Black wins
    // The fifty-move rule: 89 halfmoves + 11 plies still win; 90 or more make it a cursed win.
    {"8/8/8/8/8/2k5/8/KQ6 w - - 89 1", TbFailed, TbWin, 11},
    {"8/8/8/8/8/2k5/8/KQ6 w - - 90 1", TbFailed, TbCursedWin, 11},
    {"8/8/8/8/8/2k5/8/KQ6 b - - 90 1", TbFailed, TbBlessedLoss, -14},
    // En passant: the capture alone changes the result.
    {"8/8/3k4/8/Pp6/4K3/8/8 b - a3 0 1", TbWin, TbWin, 1},
    {"8/8/3k4/8/Pp6/4K3/8/8 b - - 0 1", TbDraw, TbDraw, 0},
    {"8/k7/8/3Pp3/8/8/8/7K w - e6 0 1", TbWin, TbWin, 1},
    {"8/6k1/8/8/1pP5/8/1K6/8 b - c3 0 1", TbDraw, TbDraw, 0},
    // Games over: checkmated, stalemated.
    {"8/8/8/8/8/1k6/1q6/K7 w - - 0 1", TbLoss, TbLoss, 0},
    {"8/8/8/8/8/1k6/2q5/K7 w - - 0 1", TbDraw, TbDraw, 0},
    // Refused: castling rights, more men than the tables hold.
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", TbFailed, TbFailed, 0},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", TbFailed, TbFailed, 0},
    {"4k3/8/8/8/8/8/1P6/KQR5 w - - 0 1", TbFailed, TbFailed, 0},
};

TEST_F(TablebaseTest, KnownPositionsGiveFathomsValues) {
  for (const known_t &k : Known) {
    board_t *b = board_of(k.fen);
    EXPECT_EQ(tablebase_probe_wdl(b), k.wdl) << k.fen;
    const tablebase_dtz_t dtz = tablebase_probe_dtz(b);
    EXPECT_EQ(dtz.wdl, k.dtz_wdl) << k.fen;
    EXPECT_EQ(dtz.dtz, k.dtz) << k.fen;
  }
}

TEST_F(TablebaseTest, RootKeepsExactlyTheWinningMovesShortestFirst) {
  tablebase_root_t root;
  // fathom's WinningMoves: Ka2, Qc1, Qd1, Qe1, Qf1, Qg1, Qh1, Qa2, Qb2, Qe4, Qb5, Qf5, Qb6,
  // Qg6, Qb7, Qh7, Qb8 (its DrawingMoves Qc2, Qb3, Qd3, Qb4 are dropped).
  const std::vector<std::string> kept = root_moves("8/8/8/8/8/2k5/8/KQ6 w - - 0 1", true, &root);
  ASSERT_TRUE(root.ok);
  EXPECT_EQ(root.wdl, TbWin);
  EXPECT_EQ(root.dtz, 11);
  const std::set<std::string> winning = {"a1a2", "b1c1", "b1d1", "b1e1", "b1f1", "b1g1",
                                         "b1h1", "b1a2", "b1b2", "b1e4", "b1b5", "b1f5",
                                         "b1b6", "b1g6", "b1b7", "b1h7", "b1b8"};
  EXPECT_EQ(std::set<std::string>(kept.begin(), kept.end()), winning);
  EXPECT_EQ(kept.front(), "b1e4");  // fathom's choice, the only move of distance 11

  EXPECT_EQ(root_moves("4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", true, &root),
            (std::vector<std::string>{"e6d6", "e6f6"}));
}

TEST_F(TablebaseTest, RootMovesCarryTheirDistanceAsScore) {
  board_from_fen(&board, "8/8/8/8/8/2k5/8/KQ6 w - - 0 1");
  list_t list;
  gen_legal_moves(&list, &board);
  ASSERT_TRUE(tablebase_rank_root_moves(&board, &list, true).ok);
  EXPECT_EQ(list.scores[0], 11);
  for (int i = 1; i < list.count; i++) EXPECT_LE(list.scores[i - 1], list.scores[i]);
}

TEST_F(TablebaseTest, RootKeepsExactlyTheDrawingMovesOfADraw) {
  tablebase_root_t root;
  // fathom: DrawingMoves Kc2, Ke2, Kc3, Ke3, Rxd5; LosingMoves Kc1, Kd1, Ke1, Rd4.
  const std::vector<std::string> kept =
      root_moves("8/8/3k4/3r4/8/3R4/3K4/8 w - - 0 1", true, &root);
  ASSERT_TRUE(root.ok);
  EXPECT_EQ(root.wdl, TbDraw);
  EXPECT_EQ(std::set<std::string>(kept.begin(), kept.end()),
            (std::set<std::string>{"d2c2", "d2e2", "d2c3", "d2e3", "d3d5"}));
  EXPECT_EQ(root_moves("8/6k1/8/8/1pP5/8/1K6/8 b - c3 0 1", true, &root),
            std::vector<std::string>{"b4c3"});
}

TEST_F(TablebaseTest, RootHonoursTheFiftyMoveRuleWhenAsked) {
  tablebase_root_t root;
  // After 89 halfmoves only the move of distance 11 still wins in time.
  EXPECT_EQ(root_moves("8/8/8/8/8/2k5/8/KQ6 w - - 89 1", true, &root),
            std::vector<std::string>{"b1e4"});
  EXPECT_EQ(root.wdl, TbWin);
  EXPECT_EQ(root_moves("8/8/8/8/8/2k5/8/KQ6 w - - 89 1", false, &root).size(), 17u);
  // After 90 every win is cursed: with the rule the cursed wins are the best there is.
  EXPECT_EQ(root_moves("8/8/8/8/8/2k5/8/KQ6 w - - 90 1", true, &root).size(), 17u);
  EXPECT_EQ(root.wdl, TbCursedWin);
  root_moves("8/8/8/8/8/2k5/8/KQ6 w - - 90 1", false, &root);
  EXPECT_EQ(root.wdl, TbWin);
}

TEST_F(TablebaseTest, RootLeavesTheListAloneOutsideTheTables) {
  tablebase_root_t root;
  list_t all;
  gen_legal_moves(&all, board_of("4k3/8/8/8/8/8/8/4K2R w K - 0 1"));
  EXPECT_EQ(root_moves("4k3/8/8/8/8/8/8/4K2R w K - 0 1", true, &root).size(),
            static_cast<size_t>(all.count));
  EXPECT_FALSE(root.ok);
  EXPECT_TRUE(root_moves("8/8/8/8/8/1k6/1q6/K7 w - - 0 1", true, &root).empty());
  EXPECT_FALSE(root.ok);
}

// Several threads probing at once get the answers of one thread alone.
TEST_F(TablebaseTest, ConcurrentProbesAgreeWithSerialOnes) {
  std::mt19937_64 random(3);
  std::vector<std::string> fens;
  for (int i = 0; i < 400; i++) fens.push_back(tb_random_fen(&random));
  std::vector<tablebase_wdl_t> expected;
  for (const std::string &fen : fens)
    expected.push_back(tablebase_probe_wdl(board_of(fen.c_str())));
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([&, t] {
      board_t local;
      for (int round = 0; round < 5; round++) {
        for (size_t i = 0; i < fens.size(); i++) {
          board_from_fen(&local, fens[(i + 97 * t) % fens.size()].c_str());
          if (tablebase_probe_wdl(&local) != expected[(i + 97 * t) % fens.size()]) wrong[t]++;
        }
      }
    });
  }
  for (std::thread &thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

class TablebaseLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tables_init();
    if (!tablebase_supported()) GTEST_SKIP() << "built without libfathom";
  }
  void TearDown() override { tablebase_free(); }

  static tablebase_wdl_t probe_kqk() {
    board_t board;
    board_from_fen(&board, "8/8/8/8/8/2k5/8/KQ6 w - - 0 1");
    return tablebase_probe_wdl(&board);
  }
};

TEST_F(TablebaseLoadTest, EmptyPathLoadsNothingWithoutComplaint) {
  const tablebase_load_t load = tablebase_init("");
  EXPECT_EQ(load.largest, 0);
  EXPECT_EQ(load.error, "");
  EXPECT_EQ(tablebase_largest(), 0);
  EXPECT_EQ(probe_kqk(), TbFailed);
}

TEST_F(TablebaseLoadTest, BadPathsLoadNothingAndSayWhy) {
  scratch_folder_t scratch;
  const std::string file = scratch.path() + "/notes.txt";
  std::ofstream(file) << "not a folder\n";
  const struct {
    std::string path;
    std::string says;
  } cases[] = {
      {scratch.path() + "/missing", "does not exist"},
      {file, "is not a folder"},
      {scratch.path(), "no Syzygy tables"},
  };
  for (const auto &c : cases) {
    const tablebase_load_t load = tablebase_init(c.path);
    EXPECT_EQ(load.largest, 0) << c.path;
    EXPECT_NE(load.error.find(c.says), std::string::npos) << c.path << ": " << load.error;
    EXPECT_EQ(probe_kqk(), TbFailed) << c.path;
  }
}

// Damaged tables are refused before the library maps them (a table cut short by a multiple of
// 64 bytes passes the library's own size test and makes it read past its mapping).
TEST_F(TablebaseLoadTest, DamagedTablesLoadNothingAndSayWhich) {
  if (syzygy_folder().empty()) GTEST_SKIP() << "no Syzygy tables in the shared data folder";
  const auto damage = [](const std::string &path, int how) {
    const auto size = std::filesystem::file_size(path);
    if (how == 0) std::filesystem::resize_file(path, size - 4096);  // cut short, whole blocks
    if (how == 1) std::filesystem::resize_file(path, size - 10);    // cut short, ragged
    if (how == 2) std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << "JUNK";
    if (how == 3) std::filesystem::resize_file(path, 0);
  };
  for (int how = 0; how < 4; how++) {
    scratch_folder_t scratch;
    scratch.copy_table("KQvK.rtbw");
    scratch.copy_table("KQvK.rtbz");
    damage(scratch.copy_table("KQvKR.rtbw"), how);
    const tablebase_load_t load = tablebase_init(scratch.path());
    EXPECT_EQ(load.largest, 0) << how;
    EXPECT_NE(load.error.find("KQvKR.rtbw is damaged"), std::string::npos) << load.error;
    EXPECT_EQ(probe_kqk(), TbFailed) << how;
  }
}

TEST_F(TablebaseLoadTest, UnreadableTableEntriesLoadNothing) {
  if (syzygy_folder().empty()) GTEST_SKIP() << "no Syzygy tables in the shared data folder";
  scratch_folder_t dangling, folder_named_as_table;
  dangling.copy_table("KQvK.rtbw");
  std::filesystem::create_symlink(dangling.path() + "/gone.rtbw", dangling.path() + "/KRvK.rtbw");
  folder_named_as_table.copy_table("KQvK.rtbw");
  std::filesystem::create_directory(folder_named_as_table.path() + "/KRvK.rtbw");
  const struct {
    std::string path;
    std::string says;
  } cases[] = {
      {dangling.path(), "KRvK.rtbw cannot be read"},
      {folder_named_as_table.path(), "KRvK.rtbw is not a regular file"},
  };
  for (const auto &c : cases) {
    const tablebase_load_t load = tablebase_init(c.path);
    EXPECT_EQ(load.largest, 0);
    EXPECT_NE(load.error.find(c.says), std::string::npos) << load.error;
  }
}

// Loading, dropping and loading again in any order works (the library itself frees twice when
// its own free is followed by a load and a free).
TEST_F(TablebaseLoadTest, ReloadsAfterFailuresAndDrops) {
  const std::string folder = syzygy_folder();
  if (folder.empty()) GTEST_SKIP() << "no Syzygy tables in the shared data folder";
  scratch_folder_t empty;
  for (int round = 0; round < 3; round++) {
    EXPECT_EQ(tablebase_init(folder).largest, 4);
    EXPECT_EQ(probe_kqk(), TbWin);
    EXPECT_EQ(tablebase_init(folder + ":" + empty.path()).largest, 4);
    EXPECT_EQ(probe_kqk(), TbWin);
    EXPECT_EQ(tablebase_init(empty.path()).largest, 0);
    EXPECT_EQ(probe_kqk(), TbFailed);
    EXPECT_EQ(tablebase_init(folder).largest, 4);
    tablebase_free();
    EXPECT_EQ(tablebase_largest(), 0);
    EXPECT_EQ(probe_kqk(), TbFailed);
  }
}

}  // namespace

namespace {

TEST(TablebaseSupportTest, BuildWithoutTheLibrarySaysSoOnLoad) {
  if (tablebase_supported()) GTEST_SKIP() << "built with libfathom";
  const tablebase_load_t load = tablebase_init("/tmp");
  EXPECT_EQ(load.largest, 0);
  EXPECT_EQ(load.error, "no tablebase support in this build");
  EXPECT_EQ(tablebase_init("").error, "");
}

}  // namespace
