// Incremental accumulators against the full refresh at every node of perft walks over the
// reference positions, Chess960 ones included, so that every kind of move (captures, en
// passant, promotions, both castlings with king and rook on any files) is updated.
#include "nnue/accumulator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "position/fen.h"
#include "position/move.h"
#include "tests/support/nnue_files.h"
#include "tests/support/perft_data.h"
#include "tests/support/tables.h"

namespace {

constexpr int WalkPlyMax = 8;

class NnueAccumulatorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tables_init();
    // Weights over the whole int16 range: accumulators wrap all the time, and the update must
    // still agree with the refresh bit for bit.
    nnue_random_shape_t shape;
    shape.seed = 5;
    shape.hidden = 64;
    shape.weight_range = 32768;
    const std::vector<uint8_t> file = nnue_random_file(shape);
    std::string error;
    ASSERT_TRUE(nnue_network_from_memory(&network, file.data(), file.size(), &error)) << error;
  }

  ::testing::AssertionResult matches_refresh(const nnue_accumulator_t &updated) {
    nnue_accumulator_t fresh;
    nnue_refresh(network, &board, &fresh);
    for (int p = 0; p < NnuePerspectiveNb; p++) {
      if (std::memcmp(fresh.values[p], updated.values[p], network.hidden * sizeof(int16_t)) != 0) {
        char fen[256];
        board_to_fen(&board, fen, sizeof fen);
        return ::testing::AssertionFailure() << "perspective " << p << " differs at " << fen;
      }
    }
    return ::testing::AssertionSuccess();
  }

  void walk(int depth, int ply) {
    ASSERT_TRUE(matches_refresh(stack[ply]));
    if (depth == 0) return;
    list_t list;
    gen_legal_moves(&list, &board);
    for (int i = 0; i < list.count && !HasFailure(); i++) {
      const int move = list.moves[i];
      kind_count[move_kind(move) >> 14]++;
      if (move_is_capture(move, &board)) captures++;
      nnue_changes_t changes;
      nnue_move_changes(&board, move, &changes);
      nnue_update(network, stack[ply], changes, &stack[ply + 1]);
      undo_t undo;
      move_do(&board, move, &undo);
      walk(depth - 1, ply + 1);
      move_undo(&board, move, &undo);
    }
  }

  // Every case from its file, as deep as the budget of leaves allows (at most four plies).
  void walk_cases(const char *file_name, bool chess960, uint64_t budget) {
    const auto cases = perft_cases(file_name);
    ASSERT_FALSE(cases.empty()) << file_name;
    for (const auto &c : cases) {
      SCOPED_TRACE(c.fen);
      board_from_fen(&board, c.fen.c_str(), chess960);
      int depth = 1;
      while (depth < 4 && depth < static_cast<int>(c.counts.size()) && c.counts[depth] <= budget) {
        depth++;
      }
      nnue_refresh(network, &board, &stack[0]);
      walk(depth, 0);
      if (HasFailure()) return;
    }
  }

  static nnue_network_t network;
  static board_t board;
  nnue_accumulator_t stack[WalkPlyMax];
  uint64_t kind_count[4] = {0, 0, 0, 0};  // normal, castle, promote, en passant
  uint64_t captures = 0;
};

nnue_network_t NnueAccumulatorTest::network;
board_t NnueAccumulatorTest::board;

TEST_F(NnueAccumulatorTest, UpdateEqualsRefreshAtEveryNodeOfTheReferenceWalks) {
  const uint64_t budget = perft_under_sanitizer() ? 20000 : 200000;
  walk_cases("perft.epd", false, budget);
  walk_cases(PerftEnPassantChecks, false, budget);
  EXPECT_GT(captures, 0u);
  EXPECT_GT(kind_count[MoveKindCastle >> 14], 0u);
  EXPECT_GT(kind_count[MoveKindPromote >> 14], 0u);
  EXPECT_GT(kind_count[MoveKindEnPassant >> 14], 0u);
}

TEST_F(NnueAccumulatorTest, UpdateEqualsRefreshAtEveryNodeOfTheChess960Walks) {
  walk_cases("perft960.epd", true, perft_under_sanitizer() ? 5000 : 60000);
  EXPECT_GT(kind_count[MoveKindCastle >> 14], 100u);
}

// King and rook trading squares, and a king that stays while its rook moves: the changes name
// only the men that move, and applying them gives the refreshed accumulator.
TEST_F(NnueAccumulatorTest, Chess960CastlingChangesOnlyTheMenThatMove) {
  struct castle_case_t {
    const char *fen;
    const char *move;  // as the king taking its rook
    int changed;       // men removed (as many are added)
  } cases[] = {
      {"4k3/8/8/8/8/8/8/2RK4 w C - 0 1", "d1c1", 2},   // long: king d1->c1, rook c1->d1
      {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", 2},   // short: king f1->g1, rook g1->f1
      {"4k3/8/8/8/8/8/8/R5K1 w A - 0 1", "g1a1", 2},   // long from g1: both move
      {"1r4k1/8/8/8/8/8/8/4K3 b b - 0 1", "g8b8", 2},  // Black, long, rook b8->d8
      {"4k3/8/8/8/8/8/8/6KR w H - 0 1", "g1h1", 1},    // king stays, rook h1->f1
  };
  for (const castle_case_t &c : cases) {
    SCOPED_TRACE(c.fen);
    board_from_fen(&board, c.fen, true);
    const int move = move_from_uci(c.move, &board, true);
    ASSERT_TRUE(move_is_castle(move)) << c.move;
    nnue_changes_t changes;
    nnue_move_changes(&board, move, &changes);
    EXPECT_EQ(changes.removed_count, c.changed);
    EXPECT_EQ(changes.added_count, c.changed);
    nnue_refresh(network, &board, &stack[0]);
    nnue_update(network, stack[0], changes, &stack[1]);
    undo_t undo;
    move_do(&board, move, &undo);
    EXPECT_TRUE(matches_refresh(stack[1]));
  }
}

}  // namespace
