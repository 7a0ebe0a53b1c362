/*
 * Checks the move list operations first, then the principal-variation functions. The ListTest
 * fixture calls tables_init before each test and supplies a zeroed list, so the tests append from
 * slot 0. Many tests use small integers as move codes, because the list code treats a move as a
 * plain number; real moves appear where order or text matters. The overflow test has two forms,
 * chosen by NDEBUG, since an append to a full list asserts in one build and drops the move in the
 * other.
 */
#include <gtest/gtest.h>

#include <string>

#include "position/board.h"
#include "position/list.h"
#include "position/move.h"
#include "position/pv.h"
#include "tests/support/tables.h"

namespace {

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override { tables_init(); }
  list_t list{};
};

// The two 7s (b2b3, d2d3) must come ahead of the two 5s (a2a3, c2c3), each pair in its order of
// insertion.
TEST_F(ListTest, SortIsStableAndDescending) {
  const int moves[] = {move_make(A2, A3), move_make(B2, B3), move_make(C2, C3), move_make(D2, D3)};
  const int scores[] = {5, 7, 5, 7};
  for (int i = 0; i < 4; i++) list_add_score(&list, moves[i], scores[i]);
  list_sort(&list);
  const int expected[] = {moves[1], moves[3], moves[0], moves[2]};
  for (int i = 0; i < 4; i++) EXPECT_EQ(list.moves[i], expected[i]) << i;
  EXPECT_EQ(list.scores[0], 7);
  EXPECT_EQ(list.scores[3], 5);
}

TEST_F(ListTest, SortHandlesExtremeScoresAndFullList) {
  // The scores cover the int16_t range out of order: i = 0 gives -32768, i = 8 gives 30584, i = 9
  // wraps to -27033. With 255 moves the sort's sentinel lands in the last slot, 255.
  for (int i = 0; i < ListMax; i++) list_add_score(&list, 100 + i, (i * 7919) % 65536 - 32768);
  list_sort(&list);
  ASSERT_EQ(list.count, ListMax);
  for (int i = 1; i < list.count; i++) {
    EXPECT_GE(list.scores[i - 1], list.scores[i]);
    if (list.scores[i - 1] == list.scores[i]) {
      // Codes were appended in rising order, so stability means that equal scores keep rising
      // codes.
      EXPECT_LT(list.moves[i - 1], list.moves[i]);
    }
  }
}

TEST_F(ListTest, NoteThenSortGivesCanonicalOrder) {
  const int moves[] = {
      move_make_flags(B7, B8, MovePromoteQueen),
      move_make(G1, F3),
      move_make_flags(B7, B8, MovePromoteKnight),
      move_make(B1, C3),
      move_make_flags(B7, B8, MovePromoteRook),
      move_make(B1, A3),
      move_make(A2, A4),
  };
  for (const int move : moves) list_add_score(&list, move, 0);
  list_note(&list);
  list_sort(&list);
  // The key is origin * 256 + destination * 4 + promotion index: b1a3 gives 320, b1c3 328, g1f3
  // 1620. The b7b8 promotions share 12772 and differ by 0, 2 and 3, hence knight, rook, queen.
  const char *const expected[] = {"b1a3", "b1c3", "g1f3", "a2a4", "b7b8n", "b7b8r", "b7b8q"};
  for (int i = 0; i < list.count; i++) {
    char text[6];
    move_to_string(list.moves[i], text, sizeof text);
    EXPECT_STREQ(text, expected[i]) << i;
  }
}

bool is_even(int move, board_t *) { return move % 2 == 0; }

TEST_F(ListTest, RemoveFilterCopyContain) {
  for (int move = 1; move <= 10; move++) list_add_score(&list, move, move * 10);
  // Moves and scores must shift together: slot 0 now holds move 2 with score 20, and the filter
  // then leaves 2, 4, 6, 8, 10 with 20 to 100.
  list_remove(&list, 0);
  EXPECT_EQ(list.count, 9);
  EXPECT_EQ(list.moves[0], 2);
  EXPECT_EQ(list.scores[0], 20);
  board_t board{};
  list_filter(&list, &board, is_even, true);
  ASSERT_EQ(list.count, 5);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(list.moves[i], 2 * (i + 1));
    EXPECT_EQ(list.scores[i], 20 * (i + 1));
  }
  list_t copy{};
  list_copy(&copy, &list);
  EXPECT_EQ(copy.count, 5);
  EXPECT_TRUE(list_contain(&copy, 6));
  EXPECT_FALSE(list_contain(&copy, 7));
  // Only even moves are left in the copy, so keeping those that fail the test empties it; an empty
  // list is still valid.
  list_filter(&copy, &board, is_even, false);
  EXPECT_EQ(copy.count, 0);
  EXPECT_TRUE(list_is_ok(&copy));
  EXPECT_FALSE(list_is_ok(nullptr));
}

#ifdef NDEBUG
TEST_F(ListTest, AppendBeyondBoundDropsMovesWithoutWritingPastEnd) {
  // Slot 255 lies beyond the last usable one, so this marker shows whether an append strays into
  // it. The first loop fills the list with codes 1 to 255, and all later appends must be dropped.
  list.scores[ListMax] = 1234;
  for (int i = 0; i < 300; i++) list_add(&list, 1 + i);
  for (int i = 0; i < 300; i++) list_add_score(&list, 1 + i, -1);
  EXPECT_EQ(list.count, ListMax);
  EXPECT_EQ(list.scores[ListMax], 1234);
  EXPECT_EQ(list.moves[ListMax - 1], ListMax);
}
#else
TEST_F(ListTest, AppendBeyondBoundAssertsInDebugBuilds) {
  // Filling to exactly ListMax must pass the assertion; only the next append may die.
  for (int i = 0; i < ListMax; i++) list_add(&list, 1 + i);
  EXPECT_DEATH(list_add(&list, 1), "");
}
#endif

std::string pv_text(const uint16_t pv[]) {
  char text[PvStringSize];
  // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function returning void.
  EXPECT_TRUE(pv_to_string(pv, text, sizeof text));
  return text;
}

TEST(PvTest, TextCopyAndConcatenation) {
  tables_init();
  uint16_t pv[PvSize];
  pv_clear(pv);
  EXPECT_EQ(pv_text(pv), "");
  EXPECT_TRUE(pv_is_ok(pv));
  char text[PvStringSize];
  // One byte below the required size is refused even for an empty line.
  EXPECT_FALSE(pv_to_string(pv, text, PvStringSize - 1));

  uint16_t child[PvSize] = {static_cast<uint16_t>(move_make(E7, E5)),
                            static_cast<uint16_t>(move_make_flags(B2, B1, MovePromoteQueen)),
                            NoMove};
  pv_cat(pv, child, move_make(E2, E4));
  EXPECT_EQ(pv_text(pv), "e2e4 e7e5 b2b1q");
  uint16_t copy[PvSize];
  pv_copy(copy, pv);
  EXPECT_EQ(pv_text(copy), "e2e4 e7e5 b2b1q");
  EXPECT_TRUE(pv_is_ok(copy));
  // The null move has a text form but is not valid inside a line.
  copy[1] = NullMove;
  EXPECT_FALSE(pv_is_ok(copy));
  EXPECT_FALSE(pv_is_ok(nullptr));
}

TEST(PvTest, LongLinesStayBounded) {
  tables_init();
  uint16_t full[PvSize];
  for (int i = 0; i < PvMax; i++)
    full[i] = static_cast<uint16_t>(move_make_flags(A7, A8, MovePromoteQueen));
  full[PvMax] = NoMove;
  EXPECT_TRUE(pv_is_ok(full));
  // 255 five-letter moves do not fit in 512 bytes: the text stops at the last whole move.
  char text[PvStringSize];
  ASSERT_TRUE(pv_to_string(full, text, sizeof text));
  // Each move after the first costs six characters with its blank, so n moves take 6n - 1. 85
  // moves give 509, and one more would need 516 bytes with the terminator.
  EXPECT_EQ(std::string(text).size(), 5u * 85 + 84);
  // A full child line loses its last move rather than overflow the parent.
  uint16_t parent[PvSize];
  // The new move takes slot 0, so only 254 of the 255 child moves fit before the terminator.
  pv_cat(parent, full, move_make(E2, E4));
  int length = 0;
  while (parent[length] != NoMove) length++;
  EXPECT_EQ(length, PvMax);
}

}  // namespace
