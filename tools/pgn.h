// Streaming reader of PGN game files: tag pairs, then the main line's move tokens.
// Comments ({...} and ;...), variations, NAGs, move numbers, stand-alone annotations and
// escape lines (% in the first column) are skipped; a game ends at its result token,
// at the next tag section, or at the end of the file, so games without tags or
// without a result are read too. Move tokens are returned as written (SAN is
// decoded by the san module).

#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

struct pgn_game_t {
  int number = 0;                                         // 1-based position in its file
  std::vector<std::pair<std::string, std::string>> tags;  // in file order
  std::vector<std::string> moves;                         // main-line move tokens
  // "1-0", "0-1", "1/2-1/2" or "*" (unknown): the termination token when it tells the
  // result, else the "Result" tag, else "*"
  std::string result;
};

struct pgn_reader_t {
  std::FILE *file = nullptr;
  int games_read = 0;
  int pushed = EOF;        // one character handed back by the tokenizer
  bool line_start = true;  // the next character read is the first of its line
};

// Starts reading games from an open file (not owned by the reader).
void pgn_open(pgn_reader_t &reader, std::FILE *file);

// Reads the next game; false when the file holds no further game.
bool pgn_next_game(pgn_reader_t &reader, pgn_game_t &game);

// The value of a tag, or nullptr when the game lacks it.
const std::string *pgn_tag(const pgn_game_t &game, const char *name);
