/*
 * Checks the book builder from PGN text to finished file: games go through the PGN reader into a
 * builder, its entries are written out, and the engine's own book reader looks the positions up
 * again. The helpers in the unnamed namespace form that chain, so several tests just compare a map
 * of moves and weights. Others fill the builder's table by hand or call the encoder and the writer
 * directly, to pin scaling, byte layout and file replacement.
 */
#include "tools/book_builder.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "interface/book.h"
#include "movegen/move_do.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/move.h"
#include "tests/support/book_files.h"
#include "tests/support/tables.h"

namespace {

// Feeds the games of a PGN text to the builder; returns the skip reasons in order.
std::vector<std::string> add_games(book_builder_t *builder, const std::string &pgn) {
  // Opened for reading, so the cast leads to no write into the const text; the string must outlive
  // the stream.
  std::FILE *file = fmemopen(const_cast<char *>(pgn.data()), pgn.size(), "r");
  pgn_reader_t reader;
  pgn_open(reader, file);
  pgn_game_t game;
  std::vector<std::string> reasons;
  while (pgn_next_game(reader, game)) {
    std::string reason;
    if (!builder_add_game(builder, game, &reason)) reasons.push_back(reason);
  }
  std::fclose(file);
  return reasons;
}

// The board after UCI moves from the start position.
board_t board_after(const std::vector<const char *> &moves) {
  board_t board;
  board_from_fen(&board, StartFen);
  for (const char *text : moves) {
    undo_t undo;
    move_do(&board, move_from_string(text, &board), &undo);
  }
  return board;
}

// Book moves (as "e2e4"-style squares plus promotion bits in hex when set) and weights
// of a position, read back through the engine's reader.
std::map<std::string, int> book_moves(const std::string &path, const board_t &board) {
  book_t book;
  book_open(&book, path.c_str());
  std::map<std::string, int> moves;
  // Entries of one position lie side by side, so the walk starts at the first and stops at the
  // first other key. A position without entries gives a negative index and an empty map.
  for (int64_t index = book_find(&book, board.position_key); index >= 0 && index < book_size(&book);
       index++) {
    book_entry_t entry;
    if (!read_entry(&book, &entry, index) || entry.key != board.position_key) break;
    char text[8];
    move_to_string(entry.move & 0x0FFF, text, sizeof text);
    std::string name = text;
    // A queen promotion on e8, with 4 above the twelve square bits, is named "e7e8+4"; a move
    // without these bits keeps its four characters.
    if (entry.move >> 12) name.append(1, '+').append(std::to_string(entry.move >> 12));
    moves[name] = entry.weight;
  }
  book_close(&book);
  return moves;
}

std::string write_book(const book_builder_t &builder) {
  const std::string path = book_temp_path("built.bin");
  std::string error;
  EXPECT_TRUE(builder_write(builder_entries(builder), path, &error)) << error;
  return path;
}

using Weights = std::map<std::string, int>;

}  // namespace

class BookBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override { tables_init(); }
};

TEST_F(BookBuilderTest, RoundTripKeepsOnlyTheGamesMovesWithResultWeights) {
  book_builder_t builder;
  EXPECT_TRUE(add_games(&builder,
                        "1. e4 e5 2. Nf3 1-0\n"
                        "1. e4 c5 0-1\n"
                        "[Result \"1/2-1/2\"]\n1. d4 d5 *\n")
                  .empty());
  const std::string path = write_book(builder);
  // White won with e4 once (3) and lost with it once (1); d4 drew (2).
  EXPECT_EQ(book_moves(path, board_after({})), (Weights{{"e2e4", 4}, {"d2d4", 2}}));
  // Black lost with e5 (1), won with c5 (3).
  EXPECT_EQ(book_moves(path, board_after({"e2e4"})), (Weights{{"e7e5", 1}, {"c7c5", 3}}));
  EXPECT_EQ(book_moves(path, board_after({"e2e4", "e7e5"})), (Weights{{"g1f3", 3}}));
  EXPECT_EQ(book_moves(path, board_after({"d2d4", "d7d5"})), Weights{});
  // One position is counted for each move played: 3 + 2 + 2 in the three games, the start position
  // three times among them.
  EXPECT_EQ(builder.positions, 7);
}

TEST_F(BookBuilderTest, CastlingIsTheKingsTwoSquareMoveAndPromotionsKeepTheirPiece) {
  book_builder_t builder;
  EXPECT_TRUE(add_games(&builder, "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O *").empty());
  const board_t before = board_after({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5"});
  EXPECT_EQ(book_moves(write_book(builder), before), (Weights{{"e1g1", DrawPoints}}));

  board_t board;
  board_from_fen(&board, "8/4P3/8/8/8/8/k7/7K w - - 0 1");
  const uint16_t squares = book_code("e7e8");
  // The piece number sits above the twelve square bits: knight 1, bishop 2, rook 3, queen 4.
  EXPECT_EQ(builder_book_move(move_from_string("e7e8n", &board)), squares | 0x1000);
  EXPECT_EQ(builder_book_move(move_from_string("e7e8b", &board)), squares | 0x2000);
  EXPECT_EQ(builder_book_move(move_from_string("e7e8r", &board)), squares | 0x3000);
  EXPECT_EQ(builder_book_move(move_from_string("e7e8q", &board)), squares | 0x4000);
}

TEST_F(BookBuilderTest, BrokenGamesAreSkippedWhole) {
  book_builder_t builder;
  // The last game is given with its length because a string built from a plain literal would end
  // at the NUL; the 10 counts the NUL and the newline.
  const std::vector<std::string> reasons =
      add_games(&builder,
                "1. d4 d5 *\n"
                "1. c4 e5 2. Ke3 *\n"            // illegal king move
                "1. f4 e5 2. f5 Nc6 3. Qh9 *\n"  // unreadable
                "[FEN \"8/8/8/8/8/8/8/K1k5 w - - 0 1\"]\n1. Kb1 *\n" +
                    std::string("1. e4\0x *\n", 10));  // a NUL inside a move
  // Five games go in and the first is good, so four reasons are due, in game order. ASSERT ends
  // the test on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(reasons.size(), 4u);
  EXPECT_NE(reasons[0].find("2. Ke3"), std::string::npos) << reasons[0];
  EXPECT_NE(reasons[1].find("3. Qh9"), std::string::npos) << reasons[1];
  EXPECT_NE(reasons[2].find("FEN"), std::string::npos) << reasons[2];
  // Nothing of the skipped games reached the book, not even their legal first moves.
  EXPECT_EQ(book_moves(write_book(builder), board_after({})), (Weights{{"d2d4", DrawPoints}}));
}

TEST_F(BookBuilderTest, MaxPlyAndMinGamesLimitTheBook) {
  const std::string games = "1. e4 e5 *\n1. e4 c5 *\n1. d4 d5 *\n";
  book_builder_t shallow;
  // One ply per game leaves just White's first moves: e4 twice for 2 + 2 points, d4 once for 2.
  shallow.max_ply = 1;
  add_games(&shallow, games);
  const std::string shallow_path = write_book(shallow);
  EXPECT_EQ(book_moves(shallow_path, board_after({})), (Weights{{"e2e4", 4}, {"d2d4", 2}}));
  EXPECT_EQ(book_moves(shallow_path, board_after({"e2e4"})), Weights{});

  book_builder_t popular;
  // The limit applies to each move, not to the position: two games go on after e4, but e5 and c5
  // have one game each, so neither is kept.
  popular.min_games = 2;
  add_games(&popular, games);
  const std::string popular_path = write_book(popular);
  EXPECT_EQ(book_moves(popular_path, board_after({})), (Weights{{"e2e4", 4}}));
  EXPECT_EQ(book_moves(popular_path, board_after({"e2e4"})), Weights{});
}

TEST_F(BookBuilderTest, WeightsAreScaledPerPositionToSixteenBits) {
  book_builder_t builder;
  builder.moves[7][book_code("e2e4")] = {200000, 1};
  builder.moves[7][book_code("d2d4")] = {100000, 1};
  builder.moves[7][book_code("g1f3")] = {1, 1};
  builder.moves[5][book_code("c2c4")] = {9, 1};  // another position keeps its points
  const std::vector<book_entry_t> entries = builder_entries(builder);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].key, 5u);
  EXPECT_EQ(entries[0].weight, 9);
  // The heaviest move sets the scale, 65535 / 200000, so 100000 points become 32767.5 and are
  // rounded up to 32768.
  EXPECT_EQ(entries[1].weight, 65535);
  EXPECT_EQ(entries[2].weight, 32768);
  // One point scales to about 0.33, which plain rounding would turn into 0.
  EXPECT_EQ(entries[3].weight, 1);  // never rounded away
}

TEST_F(BookBuilderTest, EntriesAreSixteenBigEndianBytes) {
  unsigned char bytes[BookEntrySize];
  // Each expected byte has its own value, 1 to 16, so swapped bytes or swapped fields show up at
  // their index.
  builder_encode({0x0102030405060708ULL, 0x090A, 0x0B0C, 0x0D0E, 0x0F10}, bytes);
  for (int i = 0; i < BookEntrySize; i++) EXPECT_EQ(bytes[i], i + 1) << i;
}

TEST_F(BookBuilderTest, WritingIsAtomic) {
  char folder_template[] = "/tmp/salvex_atomic_XXXXXX";
  const std::string folder = mkdtemp(folder_template);
  // Sorted because readdir promises no order; the dot test drops the folder's own . and ..
  // entries.
  auto names = [&folder] {
    std::vector<std::string> found;
    DIR *dir = opendir(folder.c_str());
    while (dirent *entry = readdir(dir)) {
      if (entry->d_name[0] != '.') found.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
  };
  // The move 0x031C is e2e4: 12 in the from bits, 28 in the to bits.
  const std::vector<book_entry_t> entries = {{1, 0x031C, 1, 0, 0}};
  std::string error;
  // A new book replaces the old one whole, and no temporary file stays behind.
  const std::string path = folder + "/book.bin";
  EXPECT_TRUE(builder_write(entries, path, &error));
  // The second book has two entries, so its 32 bytes can be told from the 16 of the first.
  EXPECT_TRUE(builder_write({entries[0], entries[0]}, path, &error));
  EXPECT_EQ(book_file_read(path).size(), 32u);
  // A write that cannot be completed (the target is a folder) leaves everything as it was.
  const std::string blocked = folder + "/taken";
  mkdir(blocked.c_str(), 0755);
  EXPECT_FALSE(builder_write(entries, blocked, &error));
  EXPECT_NE(error.find("taken"), std::string::npos) << error;
  struct stat info;
  EXPECT_TRUE(stat(blocked.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
  EXPECT_EQ(names(), (std::vector<std::string>{"book.bin", "taken"}));
  EXPECT_FALSE(builder_write(entries, folder + "/missing/book.bin", &error));
  std::remove(path.c_str());
  rmdir(blocked.c_str());
  rmdir(folder.c_str());
}
