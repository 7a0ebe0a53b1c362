#include <gtest/gtest.h>

#include <set>
#include <string>

#include "interface/option.h"
#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/move.h"
#include "position/value.h"
#include "search/search.h"
#include "search/search_full.h"
#include "search/sort.h"
#include "search/trans.h"
#include "tests/support/perft_data.h"
#include "tests/support/search_setup.h"

namespace {

int parse_move(const char text[], const board_t *board) { return move_from_string(text, board); }

// The start position reached again after both knights went out and back, then Nf3 repeats
// the position after White's first move.
void play_to_repetition(board_t *board) {
  board_from_fen(board, StartFen);
  for (const char *text : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3"}) {
    undo_t undo;
    move_do(board, parse_move(text, board), &undo);
  }
}

std::string move_text(int move) {
  char text[8];
  move_to_string(move, text, sizeof(text));
  return text;
}

// Sets an option for the lifetime of the object.
class ScopedOption {
 public:
  ScopedOption(const char *name, const char *value) : name_(name), old_(option_get(name)) {
    option_set(name, value);
  }
  ~ScopedOption() { option_set(name_, old_.c_str()); }

 private:
  const char *name_;
  std::string old_;
};

// Prepares the search parameters, the draw score, the ordering tables and an empty
// transposition table, as a search start does.
void read_search_options(board_t *board) {
  sort_init();
  trans_clear(&Trans);
  trans_inc_date(&Trans);
  list_t list;
  gen_legal_moves(&list, board);
  search_full_init(&list, board);
  SearchCurrent.extension_height_limit = 10 * 8;
  search_poll_off();
}

class Search : public testing::Test {
 protected:
  void SetUp() override { search_tables_init(); }
};

}  // namespace

TEST_F(Search, FindsMatesAndScoresThemByDistance) {
  struct {
    const char *fen;
    int depth;
    const char *best;  // null when any move loses the same way
    int value;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, "a1a8", ValueLimit - 1},
      {"kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 4, "a1a6", ValueLimit - 3},
      {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 6, "f6a6", ValueLimit - 5},
      {"kbK5/pp6/RP6/8/8/8/8/8 b - - 1 1", 3, nullptr, -(ValueLimit - 2)},
  };
  for (const auto &c : cases) {
    search_fen(c.fen, c.depth);
    EXPECT_EQ(SearchBest[0].value, c.value) << c.fen;
    if (c.best != nullptr) {
      EXPECT_EQ(move_text(SearchBest[0].move), c.best) << c.fen;
    }
    EXPECT_EQ(SearchBest[0].pv[0], SearchBest[0].move);
  }
}

TEST_F(Search, PrincipalVariationsAreLegalAndGameBoardIsUntouched) {
  for (const perft_case_t &c : perft_cases()) {
    search_fen(c.fen.c_str(), 5);
    board_t board;
    board_from_fen(&board, c.fen.c_str());
    EXPECT_EQ(SearchInput.game_board.position_key, board.position_key);
    for (int i = 0; SearchBest[0].pv[i] != NoMove; i++) {
      list_t legal;
      gen_legal_moves(&legal, &board);
      const int move = SearchBest[0].pv[i];
      ASSERT_TRUE(list_contain(&legal, move))
          << c.fen << " pv move " << i << " " << move_text(move);
      undo_t undo;
      move_do(&board, move, &undo);
    }
  }
}

TEST_F(Search, PositionWithoutLegalMoveLeavesNoBestMove) {
  for (const char *fen : {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
                          "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
    search_fen(fen, 5);
    EXPECT_EQ(SearchBest[0].move, NoMove) << fen;
    EXPECT_EQ(SearchCurrent.nodes, 0);
  }
}

TEST_F(Search, SingleLegalMoveIsSearchedToDepthFour) {
  search_fen("7k/8/8/8/8/8/1r6/K7 w - - 0 1", 30);
  EXPECT_EQ(move_text(SearchBest[0].move), "a1b2");
  EXPECT_EQ(SearchBest[0].depth, 4);
}

TEST_F(Search, MultiplePrincipalVariationsHaveDistinctFirstMovesSortedByValue) {
  ScopedOption multipv("MultiPV", "3");
  search_fen(StartFen, 4);
  ASSERT_EQ(SearchInput.multipv_last, 2);
  std::set<int> first_moves;
  for (int line = 0; line < 3; line++) {
    EXPECT_EQ(SearchBest[line].depth, 4);
    first_moves.insert(SearchBest[line].pv[0]);
  }
  EXPECT_EQ(first_moves.size(), 3u);
  EXPECT_GE(SearchReport[0].value, SearchReport[1].value);
  EXPECT_GE(SearchReport[1].value, SearchReport[2].value);
}

TEST_F(Search, MultiPVIsClampedToTheLinesThatExist) {
  struct {
    const char *option;
    const char *fen;
    int multipv_last;
  } cases[] = {
      {"0", StartFen, 0},
      {"-4", StartFen, 0},
      {"25", StartFen, 9},
      {"3", "7k/8/8/8/8/8/r7/K7 w - - 0 1", 1},  // two evasions
  };
  for (const auto &c : cases) {
    ScopedOption multipv("MultiPV", c.option);
    search_fen(c.fen, 2);
    EXPECT_EQ(SearchInput.multipv_last, c.multipv_last) << c.option;
    EXPECT_NE(SearchBest[0].move, NoMove);
  }
}

TEST_F(Search, OptionsBecomeSearchParametersWithSafeBounds) {
  board_t board;
  board_from_fen(&board, StartFen);
  {
    ScopedOption null_move("NullMove Pruning", "never");
    ScopedOption verification("Verification Search", "Endgame");
    ScopedOption plies("Quiescence Check Plies", "0");
    ScopedOption contempt("Contempt Factor", "50");
    read_search_options(&board);
    EXPECT_TRUE(SearchParam.null_move_disabled);
    EXPECT_TRUE(SearchParam.null_move_unconditional);
    EXPECT_FALSE(SearchParam.verification_disabled);
    EXPECT_FALSE(SearchParam.verification_unconditional);
    EXPECT_EQ(SearchParam.qs_check_depth_limit, 1);
    EXPECT_EQ(ValueDraw, 50);
  }
  {
    ScopedOption null_move("NullMove Pruning", "sometimes");
    ScopedOption plies("Quiescence Check Plies", "9");
    ScopedOption contempt("Contempt Factor", "40000");
    ScopedOption reduction("NullMove Reduction", "-2");
    ScopedOption verify_reduction("Verification Reduction", "-7");
    read_search_options(&board);
    EXPECT_FALSE(SearchParam.null_move_disabled);
    EXPECT_FALSE(SearchParam.null_move_unconditional);
    EXPECT_EQ(SearchParam.qs_check_depth_limit, -4);  // clamped to five plies
    EXPECT_EQ(ValueDraw, 1000);                       // draws never read as mates
    EXPECT_EQ(SearchParam.null_move_reduction, 0);    // a child is never deeper than its parent
    EXPECT_EQ(SearchParam.verification_reduction, 0);
  }
  read_search_options(&board);  // defaults
  EXPECT_FALSE(SearchParam.null_move_disabled);
  EXPECT_TRUE(SearchParam.null_move_unconditional);
  EXPECT_EQ(SearchParam.null_move_reduction, 3);
  EXPECT_EQ(SearchParam.verification_reduction, 5);
  EXPECT_EQ(SearchParam.history_threshold, 11469);
  EXPECT_EQ(SearchParam.futility_margin, 125);
  EXPECT_EQ(SearchParam.extended_futility_margin, 325);
  EXPECT_EQ(SearchParam.delta_margin, 50);
  EXPECT_EQ(SearchParam.qs_check_depth_limit, 0);
  EXPECT_EQ(ValueDraw, 0);
}

TEST_F(Search, DrawsScoreTheContemptFactor) {
  ScopedOption contempt("Contempt Factor", "37");
  board_t board;
  play_to_repetition(&board);
  read_search_options(&board);
  uint16_t pv[256];
  EXPECT_EQ(alpha_beta_search(&board, -200, 200, 3, 1, pv, NodeTypePv), 37);

  // Stalemate found by the move loop, and a cornered lone king in the quiescence search.
  board_from_fen(&board, "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(alpha_beta_search(&board, -200, 200, 2, 1, pv, NodeTypePv), 37);
  board_from_fen(&board, "7k/R7/5K2/8/8/8/8/6R1 b - - 0 1");
  EXPECT_EQ(quiescence_search(&board, -200, 200, 0, 1, pv), 37);
}

TEST_F(Search, CheckmatedSideScoresMateAtItsHeight) {
  board_t board;
  board_from_fen(&board, "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  read_search_options(&board);
  uint16_t pv[256];
  for (const int height : {1, 4, 9}) {
    EXPECT_EQ(quiescence_search(&board, -ValueLimit, ValueLimit, 0, height, pv),
              height - ValueLimit);
    EXPECT_EQ(alpha_beta_search(&board, -ValueLimit, ValueLimit, 3, height, pv, NodeTypePv),
              height - ValueLimit);
    EXPECT_EQ(pv[0], NoMove);
  }
}

TEST_F(Search, TableBoundsCutOnlyOutsideThePrincipalVariation) {
  board_t board;
  board_from_fen(&board, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  read_search_options(&board);
  trans_store(&Trans, board.position_key, NoMove, 10, 123, 123);  // exact 123 at depth 10
  uint16_t pv[256];
  SearchCurrent.nodes = 0;
  EXPECT_EQ(alpha_beta_search(&board, 50, 51, 4, 1, pv, NodeTypeCut), 123);
  EXPECT_EQ(SearchCurrent.nodes, 1);  // answered from the table
  EXPECT_NE(alpha_beta_search(&board, -100, 100, 2, 1, pv, NodeTypePv), 123);
  EXPECT_GT(SearchCurrent.nodes, 100);

  // A mate lower bound holds at any depth: stored at depth 1, it cuts a depth-6 search.
  trans_clear(&Trans);
  trans_inc_date(&Trans);
  trans_store(&Trans, board.position_key, NoMove, 1, value_to_trans(ValueLimit - 9, 3), 30000);
  EXPECT_EQ(alpha_beta_search(&board, 200, 201, 6, 3, pv, NodeTypeCut), ValueLimit - 9);
}

TEST_F(Search, RepetitionIsScoredBeforeTheTableIsProbed) {
  ScopedOption contempt("Contempt Factor", "37");
  board_t board;
  play_to_repetition(&board);
  read_search_options(&board);
  trans_store(&Trans, board.position_key, NoMove, 10, 500, 500);
  uint16_t pv[256];
  EXPECT_EQ(alpha_beta_search(&board, 36, 37, 3, 1, pv, NodeTypeCut), 37);
}

TEST_F(Search, NodesNearTheHeightLimitStayWithinTheRecords) {
  // Kiwipete: captures and checks everywhere, so lines run into the height limit.
  board_t board;
  board_from_fen(&board, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  read_search_options(&board);
  SearchCurrent.extension_height_limit = 10 * SearchDepthMax;  // extensions all the way up
  const uint64_t key = board.position_key;
  uint16_t pv[256];
  for (const int height : {240, 250, 254, 255}) {
    const int v = alpha_beta_search(&board, -ValueLimit, ValueLimit, 4, height, pv, NodeTypePv);
    EXPECT_TRUE(value_is_ok(v));
    EXPECT_EQ(board.position_key, key);
    int length = 0;
    while (pv[length] != NoMove) length++;
    EXPECT_LE(length, 256 - height);
  }
  EXPECT_LE(SearchCurrent.max_height, 255);
}

TEST_F(Search, HistoryCountsOnlyAFailHighWithAQuietMove) {
  board_t board;
  board_from_fen(&board, StartFen);
  const int h = 3;
  uint16_t pv[256];
  auto tries_total = [] {
    int total = 0;
    for (int i = 0; i < HistorySize; i++) total += HistoryTries[i];
    return total;
  };

  // Fail low: no best move, nothing recorded.
  read_search_options(&board);
  alpha_beta_search(&board, 900, 901, 1, h, pv, NodeTypeAll);
  EXPECT_EQ(Killers[h][0], NoMove);
  EXPECT_EQ(tries_total(), HistorySize);

  // Exact score at a principal-variation node: a killer, but no success statistics.
  read_search_options(&board);
  const int exact = alpha_beta_search(&board, -500, 500, 1, h, pv, NodeTypePv);
  ASSERT_TRUE(exact > -500 && exact < 500);
  EXPECT_EQ(Killers[h][0], pv[0]);
  EXPECT_EQ(tries_total(), HistorySize);

  // Fail high on the first quiet move: one hit and one try for it alone.
  read_search_options(&board);
  EXPECT_GE(alpha_beta_search(&board, -900, -899, 1, h, pv, NodeTypeCut), -899);
  const int move = Killers[h][0];
  ASSERT_NE(move, NoMove);
  const int index = PieceTo12[board.cells[move_from(move)]] * 64 + SquareTo64[move_to(move)];
  EXPECT_EQ(HistoryHits[index], 2);
  EXPECT_EQ(HistoryTries[index], 2);
  EXPECT_EQ(tries_total(), HistorySize + 1);
}
