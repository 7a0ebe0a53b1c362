// Streaming reader of PGN game files: tag pairs, then the main line's move tokens.
// Comments ({...} and ;...), variations, NAGs, move numbers, stand-alone annotations and
// escape lines (% in the first column) are skipped; a game ends at its result token,
// at the next tag section, or at the end of the file, so games without tags or
// without a result are read too. Move tokens are returned as written (SAN is
// decoded by the san module).

#pragma once

#include <cstddef>
#include <cstdint>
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

// Bounds that make endless or hostile input end: a line, a token (a move, a tag's name or
// value) or a brace comment longer than its bound stops the reading of the file with an
// error. A game keeps at most max_moves move tokens and max_tags tags; the rest are read and
// dropped. The defaults are far above what real game files hold.
struct pgn_limits_t {
  size_t max_line = size_t(1) << 20;
  size_t max_token = 4096;
  size_t max_comment = size_t(1) << 20;
  size_t max_moves = 12000;  // more than any legal game has
  size_t max_tags = 1000;
};

struct pgn_reader_t {
  std::FILE *file = nullptr;
  pgn_limits_t limits;
  int games_read = 0;
  int pushed = EOF;        // one character handed back by the tokenizer
  bool line_start = true;  // the next character read is the first of its line
  int64_t line = 1;        // line of the last character read
  size_t line_length = 0;  // characters of that line read so far
  // Why the reading stopped before the end of the file (a bound was passed); empty otherwise.
  std::string error;
};

// Starts reading games from an open file (not owned by the reader).
void pgn_open(pgn_reader_t &reader, std::FILE *file, const pgn_limits_t &limits = {});

// Reads the next game; false when the file holds no further game or the reading stopped
// (reader.error tells why). A game cut short by an error is not returned.
bool pgn_next_game(pgn_reader_t &reader, pgn_game_t &game);

// The value of a tag, or nullptr when the game lacks it.
const std::string *pgn_tag(const pgn_game_t &game, const char *name);
