/*
 * Plays short real runs into temporary folders and judges them by exit status and by the bytes
 * left on disk. small_run builds the settings, run hands them to datagen_run with a throwaway log,
 * and read_bytes loads the resulting files for comparison. The tests lean on repeatability: with
 * equal seed, node budget and table size two folders must hold the same bytes, so a resumed run
 * can be checked against an uninterrupted one.
 */
#include "tools/datagen/datagen_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "position/attack.h"
#include "position/fen.h"
#include "tests/support/search_setup.h"

namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder under the test's temporary folder.
fs::path fresh_folder(const char *name) {
  // The process id keeps test programs running side by side apart, and the name keeps the folders
  // of one program apart.
  const fs::path dir =
      fs::temp_directory_path() / ("salvex-datagen-" + std::to_string(::getpid()) + "-" + name);
  // A leftover state file would make datagen_run continue an old run instead of starting at the
  // first game.
  fs::remove_all(dir);
  return dir;
}

// games is the total the folder should hold, not a number to add: after a run with 1, a run with 3
// plays two more.
datagen_run_options_t small_run(const fs::path &dir, int64_t games) {
  datagen_run_options_t options;
  options.out_dir = dir.string();
  options.threads = 1;
  options.seed = 7;
  options.games_target = games;
  options.hash_mb = 1;
  options.game.nodes = 800;
  return options;
}

int run(const datagen_run_options_t &options) {
  search_tables_init();
  std::atomic<bool> stop{false};
  FILE *log = std::tmpfile();
  const int status = datagen_run(options, stop, log);
  std::fclose(log);
  return status;
}

TEST(DatagenRun, SameSeedAtOneThreadRepeatsTheDataByteForByte) {
  const fs::path a = fresh_folder("repeat-a"), b = fresh_folder("repeat-b");
  ASSERT_EQ(run(small_run(a, 2)), 0);
  ASSERT_EQ(run(small_run(b, 2)), 0);
  const std::string data = read_bytes(a / "data-000.bin");
  ASSERT_GT(data.size(), 0u);
  EXPECT_EQ(data, read_bytes(b / "data-000.bin"));
  EXPECT_EQ(read_bytes(a / "state-000.txt"), read_bytes(b / "state-000.txt"));

  // The records are the kept positions of exactly two games, each with one result.
  ASSERT_EQ(data.size() % PackedSize, 0u);
  // -1 is no stored result, so it cannot match a record before the first game start has set it.
  int game_starts = 0, result = -1;
  for (size_t at = 0; at < data.size(); at += PackedSize) {
    packed_position_t record;
    ASSERT_TRUE(packed_decode(reinterpret_cast<const uint8_t *>(data.data() + at), &record));
    if (record.flags & PackedFlagGameStart) {
      game_starts++;
      result = record.result;
    }
    ASSERT_GE(game_starts, 1) << "the first record starts a game";
    EXPECT_EQ(record.result, result);
    EXPECT_LE(std::abs(record.score), 3000);
    // Black's flag is 1, so this is the game ply: fullmove 5 with White to move gives 2 * 4 + 0 =
    // 8, the first ply kept by default.
    EXPECT_GE(2 * (record.fullmove - 1) + (record.flags & PackedFlagBlack), 8);
    board_t board;
    board_from_fen(&board, packed_to_fen(record).c_str());
    EXPECT_FALSE(board_is_check(&board)) << packed_to_fen(record);
  }
  EXPECT_EQ(game_starts, 2);
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(DatagenRun, ResumeDropsThePartialGameAndContinuesTheNumbering) {
  const fs::path whole = fresh_folder("whole"), cut = fresh_folder("cut");
  ASSERT_EQ(run(small_run(whole, 3)), 0);

  // One game, then the bytes of a game that was being written when the run was killed.
  ASSERT_EQ(run(small_run(cut, 1)), 0);
  {
    std::ofstream data(cut / "data-000.bin", std::ios::binary | std::ios::app);
    // 5 * 32 + 7 = 167 bytes, five whole records and a torn one. Rounding down to a whole record
    // would not be enough; the cut must go by the byte count in the state.
    data << std::string(PackedSize * 5 + 7, '\x55');
  }
  ASSERT_EQ(run(small_run(cut, 3)), 0);
  EXPECT_EQ(read_bytes(cut / "data-000.bin"), read_bytes(whole / "data-000.bin"));
  EXPECT_EQ(read_bytes(cut / "state-000.txt"), read_bytes(whole / "state-000.txt"));

  // Reached targets play nothing more.
  ASSERT_EQ(run(small_run(cut, 3)), 0);
  EXPECT_EQ(read_bytes(cut / "data-000.bin"), read_bytes(whole / "data-000.bin"));
  fs::remove_all(whole);
  fs::remove_all(cut);
}

TEST(DatagenRun, RefusesAFolderOfOtherSettingsOrABrokenState) {
  const fs::path dir = fresh_folder("refuse");
  ASSERT_EQ(run(small_run(dir, 1)), 0);
  datagen_run_options_t other = small_run(dir, 2);
  other.seed = 8;
  EXPECT_EQ(run(other), 2);
  other = small_run(dir, 2);
  other.game.nodes = 900;
  EXPECT_EQ(run(other), 2);

  { std::ofstream(dir / "state-000.txt") << "games 1\npositions 3\nbytes 5\n"; }
  // Three positions take 3 * 32 = 96 bytes, so a state that says 5 contradicts itself.
  EXPECT_EQ(run(small_run(dir, 2)), 2);
  { std::ofstream(dir / "state-000.txt") << "games 1\npositions 3000000\nbytes 96000000\n"; }
  // This state agrees with itself, 3000000 * 32 = 96000000, and is only found wrong against the
  // real file, hence the other status.
  EXPECT_EQ(run(small_run(dir, 2)), 1) << "a data file shorter than its state";
  fs::remove_all(dir);
}

TEST(DatagenRun, StopSetBeforehandWritesNoGame) {
  search_tables_init();
  const fs::path dir = fresh_folder("stop");
  std::atomic<bool> stop{true};
  FILE *log = std::tmpfile();
  EXPECT_EQ(datagen_run(small_run(dir, 2), stop, log), 0);
  std::fclose(log);
  // The data file is created before any game is played, while a state file appears only after a
  // completed game.
  EXPECT_EQ(fs::file_size(dir / "data-000.bin"), 0u);
  EXPECT_FALSE(fs::exists(dir / "state-000.txt"));
  fs::remove_all(dir);
}

}  // namespace
