// The generator's run: N threads, each playing one game at a time and appending the kept
// positions of every completed game to its own file.
//
// The output folder holds, per thread i, data-<i>.bin (records, tools/datagen/packed_position.h)
// and state-<i>.txt (games, positions and bytes of the completed games), plus config.txt, the
// settings that decide what the games are. After each game the thread appends the game's
// records, syncs the file to disk, then replaces its state file (written, synced and renamed
// into place). A run that is started again on the same folder continues every thread from its
// state: the data file is cut back to the bytes the state counts, which drops a game that was
// being written when the run stopped, and the game numbering goes on, so no seed is played
// twice. Thread i plays game g from datagen_game_seed(seed + i, g): one thread repeats a run
// byte for byte.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/datagen/datagen_game.h"

struct datagen_run_options_t {
  std::string out_dir;
  int threads = 1;
  uint64_t seed = 1;
  int64_t positions_target = 0;  // stop once the folder holds this many positions (0: no limit)
  int64_t games_target = 0;      // stop once the folder holds this many games (0: no limit)
  int hash_mb = 16;              // per thread
  double progress_seconds = 10;  // between two progress lines
  std::string openings_path;     // FEN/EPD lines; empty: random plies from the start position
  std::string syzygy_path;       // empty: no tables
  // The engine the games are searched with, as config.txt names it: empty for the default
  // (Engine Mode Classic), which adds no line, so folders of earlier runs still fit.
  std::string engine;
  datagen_config_t game;  // openings and tablebases are set from the paths
};

// Runs until a target is met or *stop is set (a game under way is then dropped), printing
// progress lines to log. The process's exit status: 0 done or stopped, 1 a write failed, 2 bad
// options or a folder whose config or state does not fit them.
int datagen_run(const datagen_run_options_t &options, const std::atomic<bool> &stop, FILE *log);
