#include "tools/book_commands.h"

#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "interface/book.h"
#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "position/fen.h"
#include "position/list.h"
#include "position/move.h"
#include "tools/book_builder.h"
#include "tools/pgn.h"

static int usage_error(const char message[]) {
  std::fprintf(stderr, "salvex-book: %s\n", message);
  return 2;
}

// Reads a whole number in [low, high]; false for anything else.
static bool parse_count(const std::string &text, int low, int high, int *value) {
  char *end = nullptr;
  errno = 0;
  const long number = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || number < low || number > high) return false;
  *value = int(number);
  return true;
}

// Feeds every game of one PGN file to the builder; false when the file cannot be read.
static bool read_pgn_file(book_builder_t *builder, const std::string &path) {
  std::FILE *file = std::fopen(path.c_str(), "r");
  if (file == nullptr) {
    std::fprintf(stderr, "salvex-book: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  pgn_reader_t reader;
  pgn_open(reader, file);
  pgn_game_t game;
  while (pgn_next_game(reader, game)) {
    builder->games_read++;
    std::string reason;
    if (!builder_add_game(builder, game, &reason)) {
      builder->games_skipped++;
      std::fprintf(stderr, "salvex-book: %s: game %d skipped: %s\n", path.c_str(), game.number,
                   reason.c_str());
    }
  }
  bool ok = !std::ferror(file);
  if (!ok) {
    std::fprintf(stderr, "salvex-book: cannot read %s\n", path.c_str());
  } else if (!reader.error.empty()) {
    std::fprintf(stderr, "salvex-book: %s: %s; not a PGN file?\n", path.c_str(),
                 reader.error.c_str());
    ok = false;
  }
  std::fclose(file);
  return ok;
}

// The output may only replace a regular file (or nothing) and must not be one of the inputs:
// the book is renamed over it, which would swap a device, a FIFO or a folder for a regular
// file, and the input would be lost. A symbolic link is followed for both tests. False, with
// a message, when the output is refused.
static bool output_is_safe(const std::string &out, const std::vector<std::string> &inputs) {
  struct stat target;
  if (stat(out.c_str(), &target) != 0) return true;  // nothing there yet, or a dangling link
  if (!S_ISREG(target.st_mode)) {
    std::fprintf(stderr, "salvex-book: %s exists and is not a regular file; it is not replaced\n",
                 out.c_str());
    return false;
  }
  for (const std::string &input : inputs) {
    struct stat source;
    if (stat(input.c_str(), &source) == 0 && source.st_dev == target.st_dev &&
        source.st_ino == target.st_ino) {
      std::fprintf(stderr, "salvex-book: %s is also the input %s; it is not replaced\n",
                   out.c_str(), input.c_str());
      return false;
    }
  }
  return true;
}

// Number of positions in sorted entries.
static size_t distinct_keys(const std::vector<book_entry_t> &entries) {
  size_t count = 0;
  for (size_t i = 0; i < entries.size(); i++)
    count += i == 0 || entries[i].key != entries[i - 1].key;
  return count;
}

int command_make(const std::vector<std::string> &args) {
  book_builder_t builder;
  std::string out;
  std::vector<std::string> inputs;
  for (size_t i = 0; i < args.size(); i++) {
    const std::string &arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (arg == "--out" && has_value) {
      out = args[++i];
    } else if (arg == "--max-ply" && has_value) {
      if (!parse_count(args[++i], 1, BuilderMaxPly, &builder.max_ply)) {
        return usage_error("--max-ply needs a number from 1 to 1000");
      }
    } else if (arg == "--min-games" && has_value) {
      if (!parse_count(args[++i], 1, 1000000000, &builder.min_games)) {
        return usage_error("--min-games needs a positive number");
      }
    } else if (arg.rfind("--", 0) == 0) {
      return usage_error(("unknown or incomplete option " + arg).c_str());
    } else {
      inputs.push_back(arg);
    }
  }
  if (out.empty() || inputs.empty()) {
    return usage_error("usage: salvex-book make --out FILE [--max-ply N] [--min-games K] INPUT...");
  }
  if (!output_is_safe(out, inputs)) return 1;
  for (const std::string &input : inputs) {
    if (!read_pgn_file(&builder, input)) return 1;
  }
  // Input without one usable game would only replace a book with an empty one.
  if (builder.games_read == builder.games_skipped) {
    std::fprintf(stderr, "salvex-book: no usable game in the input; %s is not written\n",
                 out.c_str());
    return 1;
  }
  const std::vector<book_entry_t> entries = builder_entries(builder);
  // Games without moves, or a --min-games that no move reaches.
  if (entries.empty()) {
    std::fprintf(stderr,
                 "salvex-book: no move enters the book (%" PRId64 " games of %" PRId64
                 " positions, --min-games %d); %s is not written\n",
                 builder.games_read - builder.games_skipped, builder.positions, builder.min_games,
                 out.c_str());
    return 1;
  }
  std::string error;
  if (!builder_write(entries, out, &error)) {
    std::fprintf(stderr, "salvex-book: %s\n", error.c_str());
    return 1;
  }
  std::printf("read %" PRId64 " games (%" PRId64 " skipped) and %" PRId64
              " positions; wrote %zu entries for %zu positions to %s\n",
              builder.games_read, builder.games_skipped, builder.positions, entries.size(),
              distinct_keys(entries), out.c_str());
  return 0;
}

// Text of a book move code: the squares, and the promotion letter from bits 12-14.
static std::string book_move_text(int code) {
  char from[3], to[3];
  square_to_string(SquareFrom64[(code >> 6) & 63], from, sizeof from);
  square_to_string(SquareFrom64[code & 63], to, sizeof to);
  std::string text = std::string(from) + to;
  const int promote = (code >> 12) & 7;
  if (promote >= 1 && promote <= 4) text += "nbrq"[promote - 1];
  return text;
}

// Plays UCI moves from the board's position; false (with a message) at an illegal one.
static bool play_moves(board_t *board, const std::vector<std::string> &moves) {
  for (const std::string &text : moves) {
    const int move = move_from_string(text.c_str(), board);
    list_t legal;
    gen_legal_moves(&legal, board);
    if (move == NoMove || !list_contain(&legal, move)) {
      std::fprintf(stderr, "salvex-book: illegal move %s\n", text.c_str());
      return false;
    }
    undo_t undo;
    move_do(board, move, &undo);
  }
  return true;
}

// Lists the book entries of the board's position with their shares of the weight.
static void list_entries(const book_t *book, board_t *board) {
  const int64_t first = book_find(book, board->position_key);
  std::printf("key %016" PRIx64 "\n", board->position_key);
  if (first < 0) {
    std::printf("no book moves\n");
    return;
  }
  std::vector<book_entry_t> entries;
  uint64_t total = 0;
  for (int64_t index = first; index < book_size(book); index++) {
    book_entry_t entry;
    if (!read_entry(book, &entry, index) || entry.key != board->position_key) break;
    entries.push_back(entry);
    total += entry.weight;
  }
  list_t legal;
  gen_legal_moves(&legal, board);
  for (const book_entry_t &entry : entries) {
    bool is_legal = false;
    for (int i = 0; i < legal.count; i++)
      is_legal |= (legal.moves[i] & 0x0FFF) == (entry.move & 0x0FFF);
    std::printf("%-6s weight %5d %6.2f%%%s\n", book_move_text(entry.move).c_str(), entry.weight,
                total > 0 ? 100.0 * entry.weight / double(total) : 0.0,
                is_legal ? "" : "  (not a legal move here)");
  }
}

int command_probe(const std::vector<std::string> &args) {
  std::string book, fen = StartFen;
  std::vector<std::string> moves;
  for (size_t i = 0; i < args.size(); i++) {
    if (args[i] == "--book" && i + 1 < args.size()) {
      book = args[++i];
    } else if (args[i] == "--fen" && i + 1 < args.size()) {
      fen = args[++i];  // a FEN given in several words is joined again
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) fen += " " + args[++i];
    } else if (args[i] == "--moves") {
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) moves.push_back(args[++i]);
    } else {
      return usage_error("usage: salvex-book probe --book FILE [--fen FEN | --moves UCI...]");
    }
  }
  if (book.empty())
    return usage_error("usage: salvex-book probe --book FILE [--fen FEN | --moves UCI...]");
  std::FILE *check = std::fopen(book.c_str(), "rb");
  if (check == nullptr) {
    std::fprintf(stderr, "salvex-book: cannot open %s: %s\n", book.c_str(), std::strerror(errno));
    return 1;
  }
  std::fclose(check);
  struct stat info;
  if (stat(book.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fprintf(stderr, "salvex-book: %s is not a book file\n", book.c_str());
    return 1;
  }
  board_t board;
  board_from_fen(&board, fen.c_str());
  if (!play_moves(&board, moves)) return 1;
  book_t opened;
  book_open(&opened, book.c_str());
  list_entries(&opened, &board);
  book_close(&opened);
  return 0;
}
