// The modern search's accumulator stack against a full refresh: perft walks through the same
// push helpers the search calls beside move_do and move_do_null, evaluating lazily at scattered
// nodes (so that an evaluation often catches up several plies at once) and always at the leaves.
#include "search/nnue_stack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "nnue/evaluate.h"
#include "position/attack.h"
#include "position/fen.h"
#include "tests/support/nnue_files.h"
#include "tests/support/perft_data.h"
#include "tests/support/tables.h"

namespace {

class NnueStackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tables_init();
    nnue_random_shape_t shape;
    shape.seed = 11;
    shape.hidden = 32;
    const std::vector<uint8_t> file = nnue_random_file(shape);
    std::string error;
    ASSERT_TRUE(nnue_network_from_memory(&network, file.data(), file.size(), &error)) << error;
  }

  void check(int height) {
    checked++;
    const nnue_accumulator_t &lazy = nnue_stack_accumulator(stack, height);
    nnue_accumulator_t fresh;
    nnue_refresh(network, &board, &fresh);
    for (int p = 0; p < NnuePerspectiveNb; p++) {
      if (std::memcmp(fresh.values[p], lazy.values[p], network.hidden * sizeof(int16_t)) != 0) {
        char fen[256];
        board_to_fen(&board, fen, sizeof fen);
        ADD_FAILURE() << "perspective " << p << " differs at height " << height << ": " << fen;
        return;
      }
    }
    EXPECT_EQ(nnue_stack_evaluate(stack, height, &board), nnue_evaluate_board(network, &board));
  }

  void walk(int depth, int height) {
    node++;
    // Scattered evaluations: about one node in five before the leaves.
    if (depth == 0 || node % 5 == 0) check(height);
    if (depth == 0 || HasFailure()) return;
    // A null move (outside check) shares the parent's features.
    if (!board_is_check(&board) && node % 3 == 0) {
      undo_t undo;
      nnue_stack_push_null(stack, height);
      move_do_null(&board, &undo);
      check(height + 1);
      move_undo_null(&board, &undo);
    }
    list_t list;
    gen_legal_moves(&list, &board);
    for (int i = 0; i < list.count && !HasFailure(); i++) {
      const int move = list.moves[i];
      undo_t undo;
      nnue_stack_push(stack, &board, move, height);
      move_do(&board, move, &undo);
      walk(depth - 1, height + 1);
      move_undo(&board, move, &undo);
    }
  }

  void walk_cases(const char *file_name, bool chess960, int depth) {
    const auto cases = perft_cases(file_name);
    ASSERT_FALSE(cases.empty()) << file_name;
    for (const auto &c : cases) {
      SCOPED_TRACE(c.fen);
      board_from_fen(&board, c.fen.c_str(), chess960);
      nnue_stack_root(stack, network, &board);
      walk(depth, 0);
      if (HasFailure()) return;
    }
  }

  static nnue_network_t network;
  board_t board;
  nnue_stack_t *stack = new nnue_stack_t;
  uint64_t node = 0;
  uint64_t checked = 0;
  ~NnueStackTest() override { delete stack; }
};

nnue_network_t NnueStackTest::network;

TEST_F(NnueStackTest, LazyStackEqualsRefreshAlongPerftWalksWithNullMoves) {
  const int depth = perft_under_sanitizer() ? 2 : 3;
  walk_cases("perft.epd", false, depth);
  walk_cases(PerftEnPassantChecks, false, depth);
  walk_cases("perft960.epd", true, 2);
  EXPECT_GT(checked, 10000u);
}

}  // namespace
