/*
 * Checks the search at two levels: whole searches through TestSearch::run, judged by the best line
 * and the reported rows, and single calls of alpha_beta_search or quiescence_search on a context
 * that prepare has set up. The direct calls choose window, depth, height and node type themselves,
 * so one rule at a time decides the result. They share the context's transposition table, sort
 * tables and node counter, which several tests fill or read around a call.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/move.h"
#include "position/value.h"
#include "search/context.h"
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
    // Nothing is taken back, so each undo record is dropped; the board keeps the history that
    // makes the last position a repetition. Each text is parsed against the board as it stands
    // after the moves before it.
    undo_t undo;
    move_do(board, parse_move(text, board), &undo);
  }
}

std::string move_text(int move) {
  char text[8];
  move_to_string(move, text, sizeof(text));
  return text;
}

class Search : public testing::Test {
 protected:
  // Declared before ctx, which is initialised from it.
  TestSearch search;
  search_context_t *ctx = search.ctx;
  const search_best_t &best() const { return search.result.best; }
};

// The default settings with a different MultiPV or contempt.
search_settings_t with_multipv(int lines) {
  search_settings_t settings = default_settings();
  settings.multipv = lines;
  return settings;
}

search_settings_t with_contempt(int contempt) {
  search_settings_t settings = default_settings();
  settings.contempt = contempt;
  return settings;
}

}  // namespace

// A mate scores ValueLimit less the plies to it, negative for the side being mated: mate on the
// third ply gives ValueLimit - 3. Each depth is one more than that count of plies, so the mated
// node is still reached by the main search.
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
    search.run(c.fen, c.depth);
    EXPECT_EQ(best().value, c.value) << c.fen;
    if (c.best != nullptr) {
      EXPECT_EQ(move_text(best().move), c.best) << c.fen;
    }
    EXPECT_EQ(best().pv[0], best().move);
  }
}

TEST_F(Search, PrincipalVariationsAreLegalAndTheRootPositionIsUntouched) {
  for (const perft_case_t &c : perft_cases()) {
    board_t board;
    board_from_fen(&board, c.fen.c_str());
    search.run(c.fen.c_str(), 5);
    // Compared before the loop below, which moves board away from the root.
    EXPECT_EQ(ctx->root_board.position_key, board.position_key);
    for (int i = 0; best().pv[i] != NoMove; i++) {
      list_t legal;
      // Generated anew for each move, since a variation move need only be legal in the position
      // its predecessors lead to.
      gen_legal_moves(&legal, &board);
      const int move = best().pv[i];
      ASSERT_TRUE(list_contain(&legal, move))
          << c.fen << " pv move " << i << " " << move_text(move);
      undo_t undo;
      move_do(&board, move, &undo);
    }
  }
}

// The first position is checkmate and the second stalemate; both end the search before a node is
// counted.
TEST_F(Search, PositionWithoutLegalMoveLeavesNoBestMove) {
  for (const char *fen : {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
                          "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
    search.run(fen, 5);
    EXPECT_EQ(best().move, NoMove) << fen;
    EXPECT_EQ(search.result.nodes, 0);
  }
}

// Taking the rook is the only legal move, so the search stops at depth 4 although 30 was asked
// for.
TEST_F(Search, SingleLegalMoveIsSearchedToDepthFour) {
  search.run("7k/8/8/8/8/8/1r6/K7 w - - 0 1", 30);
  EXPECT_EQ(move_text(best().move), "a1b2");
  EXPECT_EQ(best().depth, 4);
}

TEST_F(Search, MultiplePrincipalVariationsHaveDistinctFirstMovesSortedByValue) {
  search.run(StartFen, 4, with_multipv(3));
  // multipv_last is the index of the last line, so three lines give 2. The order by value is
  // checked on the report rows, not on ctx->best, which is indexed by line.
  ASSERT_EQ(ctx->multipv_last, 2);
  std::set<int> first_moves;
  for (int line = 0; line < 3; line++) {
    EXPECT_EQ(ctx->best[line].depth, 4);
    first_moves.insert(ctx->best[line].pv[0]);
  }
  EXPECT_EQ(first_moves.size(), 3u);
  EXPECT_GE(ctx->report.rows[0].value, ctx->report.rows[1].value);
  EXPECT_GE(ctx->report.rows[1].value, ctx->report.rows[2].value);
}

TEST_F(Search, MultiPVIsClampedToTheLinesThatExist) {
  struct {
    int lines;
    const char *fen;
    int multipv_last;
  } cases[] = {
      {0, StartFen, 0}, {25, StartFen, 9}, {3, "7k/8/8/8/8/8/r7/K7 w - - 0 1", 1},  // two evasions
  };
  for (const auto &c : cases) {
    search.run(c.fen, 2, with_multipv(c.lines));
    EXPECT_EQ(ctx->multipv_last, c.multipv_last) << c.lines;
    EXPECT_NE(best().move, NoMove);
  }
}

TEST_F(Search, DrawsScoreTheContemptFactor) {
  board_t board;
  play_to_repetition(&board);
  search.prepare(&board, with_contempt(37));
  uint16_t pv[256];
  // The position has occurred only once before, and that is enough for a draw score inside the
  // tree. With 37 as contempt, the result can't be confused with a plain zero.
  EXPECT_EQ(alpha_beta_search(ctx, &board, -200, 200, 3, 1, pv, NodeTypePv), 37);

  // Stalemate found by the move loop, and a cornered lone king in the quiescence search.
  board_from_fen(&board, "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(alpha_beta_search(ctx, &board, -200, 200, 2, 1, pv, NodeTypePv), 37);
  board_from_fen(&board, "7k/R7/5K2/8/8/8/8/6R1 b - - 0 1");
  EXPECT_EQ(quiescence_search(ctx, &board, -200, 200, 0, 1, pv), 37);
}

TEST_F(Search, CheckmatedSideScoresMateAtItsHeight) {
  board_t board;
  board_from_fen(&board, "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  search.prepare(&board);
  uint16_t pv[256];
  for (const int height : {1, 4, 9}) {
    // The window spans the full score range, so the mate score lies inside it. At height 4 the
    // expected value is 4 - ValueLimit, so a mate nearer the root is worse for the mated side.
    EXPECT_EQ(quiescence_search(ctx, &board, -ValueLimit, ValueLimit, 0, height, pv),
              height - ValueLimit);
    EXPECT_EQ(alpha_beta_search(ctx, &board, -ValueLimit, ValueLimit, 3, height, pv, NodeTypePv),
              height - ValueLimit);
    // A node without a move must still end its variation, or the parent would copy stale moves.
    EXPECT_EQ(pv[0], NoMove);
  }
}

TEST_F(Search, TableBoundsCutOnlyOutsideThePrincipalVariation) {
  board_t board;
  board_from_fen(&board, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  search.prepare(&board);
  trans_t *table = &search.table;
  trans_store(table, board.position_key, NoMove, 10, 123, 123);  // exact 123 at depth 10
  uint16_t pv[256];
  ctx->count.nodes = 0;
  // The entry's depth 10 covers the 4 asked for, and 123 is above beta 51, so the stored value is
  // returned as it is, beyond the window.
  EXPECT_EQ(alpha_beta_search(ctx, &board, 50, 51, 4, 1, pv, NodeTypeCut), 123);
  EXPECT_EQ(ctx->count.nodes, 1);  // answered from the table
  // The same entry is deep enough here too, but a principal-variation node searches on; the node
  // count below shows that a real tree was visited.
  EXPECT_NE(alpha_beta_search(ctx, &board, -100, 100, 2, 1, pv, NodeTypePv), 123);
  EXPECT_GT(ctx->count.nodes, 100);

  // A mate lower bound holds at any depth: stored at depth 1, it cuts a depth-6 search.
  trans_clear(table);
  trans_inc_date(table);
  // The two bounds differ, so this entry proves only a minimum. It is stored for height 3 and read
  // back at height 3, which returns the mate score unchanged.
  trans_store(table, board.position_key, NoMove, 1, value_to_trans(ValueLimit - 9, 3), 30000);
  EXPECT_EQ(alpha_beta_search(ctx, &board, 200, 201, 6, 3, pv, NodeTypeCut), ValueLimit - 9);
}

TEST_F(Search, RepetitionIsScoredBeforeTheTableIsProbed) {
  board_t board;
  play_to_repetition(&board);
  search.prepare(&board, with_contempt(37));
  trans_store(&search.table, board.position_key, NoMove, 10, 500, 500);
  uint16_t pv[256];
  // The stored 500 would also fail high against beta 37, so only the returned value tells which
  // check came first.
  EXPECT_EQ(alpha_beta_search(ctx, &board, 36, 37, 3, 1, pv, NodeTypeCut), 37);
}

TEST_F(Search, NodesNearTheHeightLimitStayWithinTheRecords) {
  // Kiwipete: captures and checks everywhere, so lines run into the height limit.
  board_t board;
  board_from_fen(&board, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  search.prepare(&board);
  // Set after prepare, on the context the calls below use.
  ctx->extension_height_limit = 10 * SearchDepthMax;  // extensions all the way up
  const uint64_t key = board.position_key;
  uint16_t pv[256];
  for (const int height : {240, 250, 254, 255}) {
    const int v =
        alpha_beta_search(ctx, &board, -ValueLimit, ValueLimit, 4, height, pv, NodeTypePv);
    EXPECT_TRUE(value_is_ok(v));
    // An equal key shows that every move made on the way was undone, including on lines stopped by
    // the height limit.
    EXPECT_EQ(board.position_key, key);
    int length = 0;
    while (pv[length] != NoMove) length++;
    // The room left shrinks with the height: at most 16 moves from height 240, and one from 255.
    EXPECT_LE(length, 256 - height);
  }
  EXPECT_LE(ctx->max_height, 255);
}

TEST_F(Search, HistoryCountsOnlyAFailHighWithAQuietMove) {
  board_t board;
  board_from_fen(&board, StartFen);
  const int h = 3;
  uint16_t pv[256];
  const sort_tables_t &tables = ctx->sort;
  // Every entry starts at one, not zero, so an untouched table sums to HistorySize and each
  // recorded try adds one.
  auto tries_total = [&tables] {
    int total = 0;
    for (int i = 0; i < HistorySize; i++) total += tables.tries[i];
    return total;
  };

  // Fail low: no best move, nothing recorded.
  search.prepare(&board);
  // No move from the start position comes near 900 at depth 1, so every move fails low.
  alpha_beta_search(ctx, &board, 900, 901, 1, h, pv, NodeTypeAll);
  EXPECT_EQ(tables.killers[h][0], NoMove);
  EXPECT_EQ(tries_total(), HistorySize);

  // Exact score at a principal-variation node: a killer, but no success statistics.
  search.prepare(&board);
  // The window is wide enough for the true score to fall inside it, which the assertion after the
  // call confirms.
  const int exact = alpha_beta_search(ctx, &board, -500, 500, 1, h, pv, NodeTypePv);
  ASSERT_TRUE(exact > -500 && exact < 500);
  EXPECT_EQ(tables.killers[h][0], pv[0]);
  EXPECT_EQ(tries_total(), HistorySize);

  // Fail high on the first quiet move: one hit and one try for it alone.
  search.prepare(&board);
  // Any sensible move beats -899, so the first one tried cuts off and no other quiet move is
  // counted as a failed try.
  EXPECT_GE(alpha_beta_search(ctx, &board, -900, -899, 1, h, pv, NodeTypeCut), -899);
  const int move = tables.killers[h][0];
  ASSERT_NE(move, NoMove);
  // The search has undone its moves, so the piece still stands on the from square. The index is
  // piece times 64 plus target square: piece 3 to square 10 gives 202.
  const int index = PieceTo12[board.cells[move_from(move)]] * 64 + SquareTo64[move_to(move)];
  EXPECT_EQ(tables.hits[index], 2);
  EXPECT_EQ(tables.tries[index], 2);
  EXPECT_EQ(tries_total(), HistorySize + 1);
}
