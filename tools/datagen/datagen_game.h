// One self-play game of the data generator: a random opening, then the engine's best move at a
// fixed node budget for both sides until the rules, the tables or the scores end the game. The
// game depends only on its seed and the configuration.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/datagen_search.h"
#include "tools/datagen/packed_position.h"

struct datagen_config_t {
  int64_t nodes = 5000;  // per move
  // The opening: random legal plies from the start position, or from a random line of
  // openings (FENs) plus a few random plies.
  int random_plies_min = 8;
  int random_plies_max = 9;
  const std::vector<std::string> *openings = nullptr;  // null: the start position
  int opening_plies_min = 0;
  int opening_plies_max = 2;
  int opening_score_max = 1000;  // a searched opening beyond this is drawn again
  // Positions kept: not in check, best move neither capture nor promotion, game ply at least
  // skip_plies (ply 0 the start position, counted from the FEN's move number), |score| at most
  // keep_score_max.
  int skip_plies = 8;
  int keep_score_max = 3000;
  // Adjudication on the scores, from White's view.
  int win_score = 2000;     // |score| at least this (or a mate) ...
  int win_plies = 4;        // ... this many plies in a row, all of one sign
  int draw_score = 10;      // |score| at most this ...
  int draw_plies = 8;       // ... this many plies in a row ...
  int draw_min_ply = 80;    // ... once the game ply has reached this
  int max_plies = 1000;     // a game this long is scored a draw
  bool tablebases = false;  // adjudicate by the loaded tables once the men fit them
};

enum datagen_end_t {
  EndCheckmate,
  EndStalemate,
  EndRepetition,
  EndFiftyMoves,
  EndNoMatingMaterial,
  EndTablebase,
  EndScoreWin,
  EndScoreDraw,
  EndLength,
};
const char *datagen_end_name(datagen_end_t end);

struct datagen_game_t {
  std::vector<packed_position_t> positions;  // the kept positions, the first flagged
  int result = PackedResultDraw;             // for White
  datagen_end_t end = EndScoreDraw;
  int plies = 0;  // plies searched and played after the opening
};

// The seed of game number `game` of a thread whose seed is thread_seed.
uint64_t datagen_game_seed(uint64_t thread_seed, uint64_t game);

// Plays one game. False, the game incomplete, when stop was set on the way.
bool datagen_play_game(datagen_searcher_t *searcher, const datagen_config_t &config, uint64_t seed,
                       const std::atomic<bool> &stop, datagen_game_t *game);
