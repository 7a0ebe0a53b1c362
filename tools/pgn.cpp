#include "tools/pgn.h"

#include <cctype>
#include <cstring>

// Characters that end a symbol token (besides white space).
static const char TokenDelimiters[] = "{}();[]$\"";

// Stops the reading: every later read sees the end of the file. Returns EOF.
static int stop_reading(pgn_reader_t &reader, const std::string &why) {
  if (reader.error.empty()) reader.error = "line " + std::to_string(reader.line) + ": " + why;
  return EOF;
}

// The next byte of the file, counted in its line.
static int next_byte(pgn_reader_t &reader) {
  if (!reader.error.empty()) return EOF;
  const int c = std::getc(reader.file);
  if (c == '\n') {
    reader.line++;
    reader.line_length = 0;
  } else if (c != EOF && ++reader.line_length > reader.limits.max_line) {
    return stop_reading(reader,
                        "a line longer than " + std::to_string(reader.limits.max_line) + " bytes");
  }
  return c;
}

void pgn_open(pgn_reader_t &reader, std::FILE *file, const pgn_limits_t &limits) {
  reader = pgn_reader_t{};
  reader.file = file;
  reader.limits = limits;
  // A UTF-8 byte order mark, as some editors write, is not part of the first game.
  const int first = next_byte(reader);
  if (first == 0xEF && next_byte(reader) == 0xBB && next_byte(reader) == 0xBF) return;
  if (first != 0xEF) reader.pushed = first;
}

// Reads one character; *first tells whether it starts a line (for % escape lines).
static int read_char(pgn_reader_t &reader, bool *first = nullptr) {
  int c = reader.pushed;
  reader.pushed = EOF;
  if (c == EOF) c = next_byte(reader);
  if (first != nullptr) *first = reader.line_start;
  reader.line_start = (c == '\n');
  return c;
}

// Hands back a delimiter that ended a token; it was preceded by a token character.
static void unread_char(pgn_reader_t &reader, int c) {
  reader.pushed = c;
  reader.line_start = false;
}

static void skip_line(pgn_reader_t &reader) {
  int c;
  do c = read_char(reader);
  while (c != '\n' && c != EOF);
}

// Skips a brace comment; comments do not nest. An unterminated one runs to the end of the
// file or to the comment bound.
static void skip_comment(pgn_reader_t &reader) {
  int c;
  size_t length = 0;
  do {
    if (length++ == reader.limits.max_comment) {
      stop_reading(reader, "a comment longer than " + std::to_string(reader.limits.max_comment) +
                               " bytes (is a '}' missing?)");
      return;
    }
    c = read_char(reader);
  } while (c != '}' && c != EOF);
}

// Appends c to a token; false (and the reading stops) when the token would pass its bound.
static bool token_add(pgn_reader_t &reader, std::string &token, int c) {
  if (token.size() == reader.limits.max_token) {
    stop_reading(reader,
                 "a token longer than " + std::to_string(reader.limits.max_token) + " bytes");
    return false;
  }
  token += char(c);
  return true;
}

// A NUL byte is an ordinary token character: strchr would match the list's terminator.
static bool is_delimiter(int c) {
  return c == EOF || std::isspace(c) || (c != '\0' && std::strchr(TokenDelimiters, c) != nullptr);
}

static std::string read_symbol(pgn_reader_t &reader, int c) {
  std::string token;
  while (!is_delimiter(c)) {
    if (!token_add(reader, token, c)) return token;
    c = read_char(reader);
  }
  if (c != EOF) unread_char(reader, c);
  return token;
}

static int skip_blanks(pgn_reader_t &reader) {
  int c;
  do c = read_char(reader);
  while (c == ' ' || c == '\t');
  return c;
}

// Reads the rest of a tag pair after '[': Name "value" ]. A malformed pair keeps
// what could be read and resumes after its ']' or at the end of the line.
static void read_tag(pgn_reader_t &reader, pgn_game_t &game) {
  std::string name, value;
  int c = skip_blanks(reader);
  while (c != EOF && !std::isspace(c) && c != '"' && c != ']') {
    if (!token_add(reader, name, c)) return;
    c = read_char(reader);
  }
  if (c == ' ' || c == '\t') c = skip_blanks(reader);
  if (c == '"') {
    for (c = read_char(reader); c != '"' && c != EOF && c != '\n'; c = read_char(reader)) {
      if (c == '\\') c = read_char(reader);
      if (c == EOF || c == '\n') break;
      if (!token_add(reader, value, c)) return;
    }
    if (c == '"') c = read_char(reader);
  }
  while (c != ']' && c != '\n' && c != EOF) c = read_char(reader);
  if (!name.empty() && game.tags.size() < reader.limits.max_tags)
    game.tags.emplace_back(name, value);
}

static bool is_result(const std::string &token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// Removes a leading move number ("12." or "12..."), which may be glued to the move.
static std::string strip_move_number(const std::string &token) {
  size_t i = 0;
  while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) i++;
  if (i == 0 || i == token.size() || token[i] != '.') return token;
  while (i < token.size() && token[i] == '.') i++;
  return token.substr(i);
}

// A stand-alone annotation such as "!", "?!" or "+-" carries no move. ("--", a null
// move in some files, is kept as a move token so that its game is rejected.)
static bool is_annotation(const std::string &token) {
  static const char *const Evaluations[] = {"=", "+-", "-+", "+/-", "-/+", "+=", "=+"};
  if (token.find_first_not_of("!?") == std::string::npos) return true;
  for (const char *text : Evaluations) {
    if (token == text) return true;
  }
  return false;
}

static std::string resolve_result(const pgn_game_t &game, const std::string &termination) {
  if (!termination.empty() && termination != "*") return termination;
  const std::string *tag = pgn_tag(game, "Result");
  if (tag != nullptr && is_result(*tag)) return *tag;
  return "*";
}

bool pgn_next_game(pgn_reader_t &reader, pgn_game_t &game) {
  game = pgn_game_t{};
  bool started = false;
  int64_t depth = 0;  // variation nesting; only depth 0 is the main line
  std::string termination;
  for (;;) {
    bool first = false;
    int c = read_char(reader, &first);
    if (c == EOF) break;
    if (c == '%' && first) {
      skip_line(reader);
    } else if (std::isspace(c)) {
      continue;
    } else if (c == '{') {
      skip_comment(reader);
    } else if (c == ';') {
      skip_line(reader);
    } else if (c == '(') {
      depth++;
    } else if (c == ')') {
      if (depth > 0) depth--;
    } else if (c == '[') {
      if (!game.moves.empty()) {  // the tags of the next game: this one ended unmarked
        unread_char(reader, c);
        break;
      }
      depth = 0;
      read_tag(reader, game);
      started = true;
    } else if (c == '$') {
      read_symbol(reader, read_char(reader));  // NAG number
    } else if (c == '"' || c == ']' || c == '}') {
      continue;  // stray punctuation outside its construct
    } else {
      std::string token = strip_move_number(read_symbol(reader, c));
      if (depth > 0 || token.empty() || is_annotation(token)) continue;
      started = true;
      if (is_result(token)) {
        termination = token;
        break;
      }
      if (game.moves.size() < reader.limits.max_moves) game.moves.push_back(token);
    }
  }
  if (!started || !reader.error.empty()) return false;
  game.number = ++reader.games_read;
  game.result = resolve_result(game, termination);
  return true;
}

const std::string *pgn_tag(const pgn_game_t &game, const char *name) {
  for (const auto &[tag, value] : game.tags) {
    if (tag == name) return &value;
  }
  return nullptr;
}
