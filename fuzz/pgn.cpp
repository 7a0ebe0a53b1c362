// Arbitrary bytes as a PGN file for the book builder: every game is read and its moves decoded
// and recorded, and the entries of the resulting book must come out sorted. The bytes are read
// a second time under small bounds, which the inputs reach: the reading stops no later, and the
// games read before the stop are the same but for the moves and tags beyond the bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "interface/startup.h"
#include "tools/book_builder.h"
#include "tools/pgn.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  startup_tables_init();
  return 0;
}

// Every game of the bytes under the limits; *error says why the reading stopped, if it did.
static std::vector<pgn_game_t> read_games(const uint8_t *data, size_t size,
                                          const pgn_limits_t &limits, std::string *error) {
  std::vector<pgn_game_t> games;
  std::FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "rb");
  if (file == nullptr) std::abort();
  pgn_reader_t reader;
  pgn_open(reader, file, limits);
  pgn_game_t game;
  while (pgn_next_game(reader, game)) games.push_back(game);
  *error = reader.error;
  std::fclose(file);
  return games;
}

// The game as a reader keeping at most the limits' moves and tags returns it.
static pgn_game_t within(pgn_game_t game, const pgn_limits_t &limits) {
  if (game.moves.size() > limits.max_moves) game.moves.resize(limits.max_moves);
  if (game.tags.size() > limits.max_tags) game.tags.resize(limits.max_tags);
  return game;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::string error;
  const std::vector<pgn_game_t> games = read_games(data, size, pgn_limits_t{}, &error);
  book_builder_t builder;
  for (const pgn_game_t &game : games) {
    std::string bad_move;
    builder_add_game(&builder, game, &bad_move);
  }
  const std::vector<book_entry_t> entries = builder_entries(builder);
  for (size_t i = 1; i < entries.size(); i++) {
    if (entries[i - 1].key > entries[i].key) std::abort();
  }

  pgn_limits_t small;
  small.max_line = 64;
  small.max_token = 12;
  small.max_comment = 48;
  small.max_moves = 6;
  small.max_tags = 3;
  std::string small_error;
  const std::vector<pgn_game_t> bounded = read_games(data, size, small, &small_error);
  // Tighter bounds stop the reading no later; every game read before the stop is the same
  // game, but for the moves and tags beyond the small limits.
  if (bounded.size() > games.size()) std::abort();
  if (small_error.empty() && (!error.empty() || bounded.size() != games.size())) std::abort();
  for (size_t i = 0; i < bounded.size(); i++) {
    const pgn_game_t &game = bounded[i];
    for (const std::string &move : game.moves) {
      if (move.size() > small.max_token) std::abort();
    }
    for (const auto &[name, value] : game.tags) {
      if (name.size() > small.max_token || value.size() > small.max_token) std::abort();
    }
    const pgn_game_t expected = within(games[i], small);
    if (game.number != expected.number || game.tags != expected.tags ||
        game.moves != expected.moves)
      std::abort();
    // A dropped Result tag can change the result.
    if (games[i].tags.size() <= small.max_tags && game.result != expected.result) std::abort();
  }
  return 0;
}
