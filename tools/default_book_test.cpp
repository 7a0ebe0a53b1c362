// The default book that the build makes from the named opening lines of eco.pgn.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "interface/book.h"
#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/list.h"
#include "position/move.h"
#include "tests/support/book_files.h"
#include "tests/support/tables.h"

namespace {

// book_small.bin sits next to the engine binary.
std::string default_book_path() {
  const std::string binary = SALVEX_BINARY;
  // Without a slash rfind returns npos, and npos + 1 wraps to 0, so the prefix is empty and the
  // bare file name is left.
  return binary.substr(0, binary.rfind('/') + 1) + "book_small.bin";
}

// The position's book moves as UCI squares, in file order (largest weight first).
std::vector<std::string> book_replies(const book_t *book, board_t *board) {
  std::vector<std::string> moves;
  // A negative index from book_find skips the loop, so a position without entries gives an empty
  // vector.
  for (int64_t index = book_find(book, board->position_key); index >= 0 && index < book_size(book);
       index++) {
    book_entry_t entry;
    // Entries are sorted by key, so those of one position lie side by side and the first different
    // key ends the run.
    if (!read_entry(book, &entry, index) || entry.key != board->position_key) break;
    char text[8];
    // Only the low 12 bits of the stored move go into the text; anything the entry keeps above
    // them is dropped.
    move_to_string(entry.move & 0x0FFF, text, sizeof text);
    moves.push_back(text);
  }
  return moves;
}

class DefaultBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tables_init();
    if (book_file_read(default_book_path()).empty()) GTEST_SKIP() << "no default book was built";
    book_open(&book, default_book_path().c_str());
  }
  void TearDown() override { book_close(&book); }

  book_t book;
};

}  // namespace

TEST_F(DefaultBookTest, HoldsSortedWholeEntries) {
  // A remainder would mean that the file ends in the middle of an entry.
  EXPECT_EQ(book_file_read(default_book_path()).size() % BookEntrySize, 0u);
  EXPECT_GT(book_size(&book), 2000);
  book_entry_t previous, entry;
  ASSERT_TRUE(read_entry(&book, &previous, 0));
  for (int64_t index = 1; index < book_size(&book); index++) {
    ASSERT_TRUE(read_entry(&book, &entry, index)) << index;
    // Equal neighbours are fine, since a position with several book moves has one entry for each;
    // only a falling key fails.
    ASSERT_LE(previous.key, entry.key) << index;
    ASSERT_GT(entry.weight, 0) << index;
    previous = entry;
  }
}

TEST_F(DefaultBookTest, OpeningLinesGiveTheMainMoves) {
  board_t board;
  board_from_fen(&board, StartFen);
  const std::vector<std::string> first = book_replies(&book, &board);
  // This must stop the test on a short list, because begin() + 3 below would run past its end.
  ASSERT_GE(first.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 3),
            (std::vector<std::string>{"e2e4", "d2d4", "c2c4"}));
  undo_t undo;
  // The move text is read against the board before the move; the next lookup then uses the key of
  // the position after it.
  move_do(&board, move_from_string("e2e4", &board), &undo);
  const std::vector<std::string> reply = book_replies(&book, &board);
  ASSERT_GE(reply.size(), 2u);
  EXPECT_EQ(reply[0], "e7e5");
  EXPECT_EQ(reply[1], "c7c5");
}

TEST_F(DefaultBookTest, BookMovesAreLegalAlongABookLine) {
  // Follow the book's own choices for 12 plies, several times: every move is legal.
  for (int game = 0; game < 20; game++) {
    board_t board;
    board_from_fen(&board, StartFen);
    for (int ply = 0; ply < 12; ply++) {
      const int move = book_move(&book, &board);
      // Running out of book moves ends this game early and is no failure.
      if (move == NoMove) break;
      list_t legal;
      // The legal moves have to be generated before move_do, while the board still shows the
      // position the book chose for.
      gen_legal_moves(&legal, &board);
      ASSERT_TRUE(list_contain(&legal, move));
      undo_t undo;
      move_do(&board, move, &undo);
    }
  }
}
