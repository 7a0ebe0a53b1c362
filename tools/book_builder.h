// Collects the moves of PGN games by position and turns them into a sorted book.
// A move's points grow with every game that plays it from the position: a win of the
// side that moved counts WinPoints, a draw or an unknown result DrawPoints, a loss
// LossPoints. Within each position the points are scaled down, when needed, so that
// the largest fits the 16-bit weight.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "interface/book.h"
#include "tools/pgn.h"

constexpr int WinPoints = 3;
constexpr int DrawPoints = 2;
constexpr int LossPoints = 1;

constexpr int BuilderMaxPly = 1000;  // longest line a book may record

struct builder_stats_t {
  uint64_t points = 0;
  uint64_t games = 0;
};

struct book_builder_t {
  int max_ply = 40;   // plies taken from each game
  int min_games = 1;  // a move enters the book when played in at least this many games
  int64_t games_read = 0;
  int64_t games_skipped = 0;
  int64_t positions = 0;  // positions recorded, one per ply taken
  // (position key, book move code) -> what the games did with it
  std::unordered_map<uint64_t, std::unordered_map<uint16_t, builder_stats_t>> moves;
};

// Book move code of an engine move: the squares, plus the promotion piece in bits
// 12-14 (1 knight, 2 bishop, 3 rook, 4 queen). Castling stays the king's two-square move.
int builder_book_move(int move);

// Adds the first max_ply moves of a game. A game with an illegal or unreadable move
// adds nothing, returns false and names the move in *bad_move.
bool builder_add_game(book_builder_t *builder, const pgn_game_t &game, std::string *bad_move);

// The book's entries, sorted by key, then by weight (largest first), then by move.
std::vector<book_entry_t> builder_entries(const book_builder_t &builder);

// Writes the entries through a temporary file renamed over path, so that a failed run
// leaves any previous book untouched. False, with a message in *error, on failure.
bool builder_write(const std::vector<book_entry_t> &entries, const std::string &path,
                   std::string *error);

// The 16 bytes of an entry, most significant byte of each field first.
void builder_encode(const book_entry_t &entry, unsigned char bytes[BookEntrySize]);
