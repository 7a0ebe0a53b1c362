// The search driver asks the opening book first.
#include <gtest/gtest.h>

#include "interface/book.h"
#include "interface/option.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/move.h"
#include "search/search.h"
#include "tests/support/book_files.h"
#include "tests/support/search_setup.h"

TEST(BookSearch, BookMoveIsTheWholeResultWhenOwnBookIsOn) {
  search_tables_init();
  book_close();
  // The single entry holds the start position's key, weight 1 and move 0x031C = 12 * 64 + 28: from
  // square 12 (e2) to square 28 (e4), counting from a1 = 0.
  book_open(book_file_write("driver.bin", {{0x463B96181691FC9CULL, 0x031C, 1}}).c_str());
  option_set("OwnBook", "true");
  search_fen(StartFen, 3);
  const search_best_t &best = SearchBest[0];
  char text[8];
  move_to_string(best.move, text, sizeof text);
  EXPECT_STREQ(text, "e2e4");
  EXPECT_EQ(best.value, 1);
  EXPECT_EQ(best.bound, BoundExact);
  // Depth 3 was asked for, so a depth of 1 marks the book's answer.
  EXPECT_EQ(best.depth, 1);
  EXPECT_EQ(best.pv[0], best.move);
  EXPECT_EQ(best.pv[1], NoMove);
  EXPECT_EQ(SearchCurrent.nodes, 0);

  // Off again: the same position is searched.
  option_set("OwnBook", "false");
  // Depth 2 differs from the book answer's 1, so a result left over from the first call would fail
  // below.
  search_fen(StartFen, 2);
  EXPECT_GT(SearchCurrent.nodes, 0);
  EXPECT_EQ(SearchBest[0].depth, 2);
  book_close();
}
