/*
 * Checks the two move iterators against separately generated legal moves, and the killer and
 * history updates through their effect on the tables and the order. Helpers run an iterator to its
 * end and return the delivered moves; the tests then compare them with the legal list or look at
 * fixed places in the order. All tests share the global Tables, which the fixture clears before
 * each one, so killers or history set in one test do not reach the next.
 */
#include "search/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "movegen/move_check.h"
#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "position/attack.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/move.h"
#include "tests/support/perft_data.h"
#include "tests/support/search_setup.h"

namespace {

std::vector<int> legal_moves(board_t *board) {
  list_t list;
  gen_legal_moves(&list, board);
  return std::vector<int>(list.moves, list.moves + list.count);
}

// The ordering statistics the iterators read, shared by the tests of this file.
sort_tables_t Tables;

// Every move the main iterator delivers, in order.
std::vector<int> main_order(board_t *board, int trans_move, int height = 5) {
  attack_t attack;
  attack_set(&attack, board);
  sort_t sort;
  sort_init(&sort, &Tables, board, &attack, 4, height, trans_move);
  std::vector<int> moves;
  for (int move = sort_next(&sort); move != NoMove; move = sort_next(&sort)) moves.push_back(move);
  return moves;
}

std::vector<int> qs_order(board_t *board, bool checks) {
  attack_t attack;
  attack_set(&attack, board);
  sort_t sort;
  sort_init_qs(&sort, board, &attack, checks);
  std::vector<int> moves;
  for (int move = sort_next_qs(&sort); move != NoMove; move = sort_next_qs(&sort)) {
    moves.push_back(move);
  }
  return moves;
}

// Works on a copy, so the caller keeps the delivery order. Comparing sorted vectors shows
// duplicates as well as missing moves, which a comparison of sets would not.
std::vector<int> sorted(std::vector<int> moves) {
  std::sort(moves.begin(), moves.end());
  return moves;
}

int parse(const char text[], const board_t *board) { return move_from_string(text, board); }

class Sort : public testing::Test {
 protected:
  void SetUp() override {
    search_tables_init();
    sort_clear(&Tables);
  }
};

// The positions of the perft file and every position one move away from them.
std::vector<board_t> walk_positions() {
  std::vector<board_t> boards;
  for (const perft_case_t &c : perft_cases()) {
    board_t board;
    board_from_fen(&board, c.fen.c_str());
    boards.push_back(board);
    for (const int move : legal_moves(&board)) {
      // Each move is played on a fresh copy, so nothing has to be taken back and undo is dropped.
      board_t child = board;
      undo_t undo;
      move_do(&child, move, &undo);
      boards.push_back(child);
    }
  }
  return boards;
}

}  // namespace

// Whatever the table move and the killers, the main iterator delivers each legal move exactly
// once; the quiescence iterator delivers legal moves only, all evasions when in check.
TEST_F(Sort, IteratorsDeliverEveryLegalMoveExactlyOnce) {
  // None of these is drawn from the position's legal list; the iterator has to drop them as table
  // move or killer unless they happen to be legal.
  const int outside_moves[] = {NoMove, NullMove, 0x0FFF, 0xB000 | 0x0FFF};
  int position = 0;
  for (board_t board : walk_positions()) {
    const std::vector<int> legal = sorted(legal_moves(&board));
    // Killers and table moves taken from the legal list and from elsewhere.
    for (int h = 0; h < 8; h++) {
      // main_order runs at height 5 and so reads rows 5 and 3: slot 0 gives two entries of the
      // legal list, slot 1 gives outside_moves[1] and outside_moves[3]. Adding position to the
      // index varies the choice from board to board.
      Tables.killers[h][0] = uint16_t(legal.empty() ? 0 : legal[(position + h) % legal.size()]);
      Tables.killers[h][1] = uint16_t(outside_moves[h % 4]);
    }
    std::vector<int> trans_moves(std::begin(outside_moves), std::end(outside_moves));
    if (!legal.empty()) trans_moves.push_back(legal[position % legal.size()]);
    for (const int trans_move : trans_moves) {
      const std::vector<int> delivered = main_order(&board, trans_move);
      ASSERT_EQ(sorted(delivered), legal) << "position " << position;
      if (trans_move != NoMove && std::count(legal.begin(), legal.end(), trans_move) != 0) {
        EXPECT_EQ(delivered.front(), trans_move);
      }
    }

    attack_t attack;
    attack_set(&attack, &board);
    for (const bool checks : {false, true}) {
      const std::vector<int> qs = qs_order(&board, checks);
      if (attack.checker_count != 0) {
        // In check the quiescence iterator filters by legality alone, so under-promotions and
        // quiet moves are allowed and the expectations below do not apply.
        ASSERT_EQ(sorted(qs), legal) << "position " << position;
        continue;
      }
      EXPECT_EQ(std::set<int>(qs.begin(), qs.end()).size(), qs.size());
      for (const int move : qs) {
        ASSERT_TRUE(std::count(legal.begin(), legal.end(), move) != 0) << "position " << position;
        EXPECT_FALSE(move_is_under_promote(move));
        if (!move_is_tactical(move, &board)) {
          EXPECT_TRUE(checks);
          EXPECT_TRUE(move_is_check(move, &board));
        }
      }
    }
    position++;
  }
}

TEST_F(Sort, GoodCapturesFirstByVictimThenAttackerLosingCapturesLast) {
  board_t board;
  board_from_fen(&board, "4k3/1p6/p7/3r4/1NP5/8/8/R5K1 w - - 0 1");
  const std::vector<int> order = main_order(&board, NoMove);
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order[0], parse("c4d5", &board));  // pawn takes rook: 3 x 6 + 5 - 0 = 23
  EXPECT_EQ(order[1], parse("b4d5", &board));  // knight takes rook: 22
  // Both captures of the defended pawn lose material: deferred behind every quiet move.
  EXPECT_EQ(order[order.size() - 2], parse("b4a6", &board));
  // The order among the losers is kept as well: knight takes pawn scores 0 * 6 + 5 - 1 = 4, rook
  // takes pawn 5 - 3 = 2.
  EXPECT_EQ(order[order.size() - 1], parse("a1a6", &board));
}

TEST_F(Sort, UnderPromotionsComeLastAndNeverInQuiescence) {
  board_t board;
  board_from_fen(&board, "8/1P6/8/8/8/8/6k1/4K3 w - - 0 1");
  const std::vector<int> order = main_order(&board, NoMove);
  // At least four moves, the promotions, must be there, or order.size() - 3 below could wrap
  // around.
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order.front(), parse("b7b8q", &board));
  for (size_t i = order.size() - 3; i < order.size(); i++) {
    EXPECT_TRUE(move_is_under_promote(order[i]));
  }
  EXPECT_EQ(qs_order(&board, false), std::vector<int>{parse("b7b8q", &board)});
}

TEST_F(Sort, KillersComeAfterCapturesAndOnlyWhenQuietAndLegal) {
  board_t board;
  board_from_fen(&board, "4k3/1p6/p7/3r4/1NP5/8/8/R5K1 w - - 0 1");
  // At height 6 the killer list reads g1h1, c4d5, g1h1, a1a2. The second is refused because it is
  // no quiet move, the third as a duplicate, which leaves g1h1 and a1a2 behind the two good
  // captures.
  const int h = 6;
  Tables.killers[h][0] = uint16_t(parse("g1h1", &board));
  Tables.killers[h][1] =
      uint16_t(parse("c4d5", &board));  // a capture here: comes with the captures
  Tables.killers[h - 2][0] = uint16_t(parse("g1h1", &board));  // the same killer twice: once
  Tables.killers[h - 2][1] = uint16_t(parse("a1a2", &board));
  const std::vector<int> order = main_order(&board, NoMove, h);
  EXPECT_EQ(order[0], parse("c4d5", &board));
  EXPECT_EQ(order[1], parse("b4d5", &board));
  EXPECT_EQ(order[2], parse("g1h1", &board));
  EXPECT_EQ(order[3], parse("a1a2", &board));
  EXPECT_EQ(std::count(order.begin(), order.end(), parse("g1h1", &board)), 1);
}

TEST_F(Sort, SingleEvasionIsKnownRightAfterInitialisation) {
  board_t board;
  board_from_fen(&board, "7k/8/8/8/8/8/2r5/Kq6 w - - 0 1");  // only Kxb1 answers the check
  attack_t attack;
  attack_set(&attack, &board);
  sort_t sort;
  sort_init(&sort, &Tables, &board, &attack, 3, 1, NoMove);
  // No sort_next call is needed: in check sort_init generates the legal evasions itself.
  EXPECT_EQ(sort.list.count, int(legal_moves(&board).size()));
  EXPECT_EQ(sort.list.count, 1);
}

TEST_F(Sort, HistoryValueIsTheSuccessRatioOfQuietMoves) {
  board_t board;
  board_from_fen(&board, StartFen);
  const int move = parse("g1f3", &board);
  attack_t attack;
  attack_set(&attack, &board);
  // Each call runs a new iterator, because the ratio is worked out when the move is delivered. The
  // killer slots are empty, so g1f3 comes from StageQuiet; as a killer it would report 16384
  // whatever its history.
  auto value_of = [&](int wanted) {
    sort_t sort;
    sort_init(&sort, &Tables, &board, &attack, 4, 2, NoMove);
    for (int m = sort_next(&sort); m != NoMove; m = sort_next(&sort)) {
      if (m == wanted) return sort.history_value;
    }
    return -1;
  };
  EXPECT_EQ(value_of(move), 16384);  // never tried: hits 1, tries 1
  for (int i = 0; i < 3; i++) history_bad(&Tables, move, &board);
  EXPECT_EQ(value_of(move), 16384 / 4);
  history_good(&Tables, move, &board);
  EXPECT_EQ(value_of(move), 16384 * 2 / 5);
}

TEST_F(Sort, HistoryCountsAreHalvedRoundingUp) {
  board_t board;
  board_from_fen(&board, StartFen);
  const int move = parse("g1f3", &board);
  const int other = parse("b1c3", &board);
  const int index = PieceTo12[board.cells[G1]] * 64 + SquareTo64[F3];
  const int other_index = PieceTo12[board.cells[B1]] * 64 + SquareTo64[C3];
  Tables.score[index] = 16000;
  Tables.score[other_index] = 7;
  // Depth 20 adds 400, which takes 16000 to 16400 and past HistoryMax; the other entry is halved
  // as well, from 7 to (7 + 1) / 2 = 4.
  sort_good_move(&Tables, move, &board, 20, 3);
  EXPECT_EQ(Tables.score[index], 8200);  // (16000 + 400 + 1) / 2
  EXPECT_EQ(Tables.score[other_index], 4);

  Tables.hits[index] = 3;
  Tables.tries[index] = 16383;
  // The failure lifts tries to 16384, which triggers the halving; hits stays 3 until then and
  // becomes (3 + 1) / 2 = 2.
  history_bad(&Tables, move, &board);
  EXPECT_EQ(Tables.tries[index], 8192);
  EXPECT_EQ(Tables.hits[index], 2);

  // Killers: a new move enters slot 0, the move of slot 1 comes back to slot 0.
  sort_clear(&Tables);
  sort_good_move(&Tables, move, &board, 1, 3);
  sort_good_move(&Tables, other, &board, 1, 3);
  EXPECT_EQ(Tables.killers[3][0], other);
  EXPECT_EQ(Tables.killers[3][1], move);
  sort_good_move(&Tables, move, &board, 1, 3);
  EXPECT_EQ(Tables.killers[3][0], move);
  EXPECT_EQ(Tables.killers[3][1], other);
  // A third move pushes out b1c3, which was in slot 1.
  sort_good_move(&Tables, parse("e2e4", &board), &board, 1, 3);
  EXPECT_EQ(Tables.killers[3][0], parse("e2e4", &board));
  EXPECT_EQ(Tables.killers[3][1], move);
}
