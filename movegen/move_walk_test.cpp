// Consistency oracles checked at every node of perft walks over the reference
// positions: incremental board fields against a from-scratch rebuild, exact
// restoration by undo, and the generators, legality and check tests against
// brute-force definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

#include "movegen/move_check.h"
#include "movegen/move_do.h"
#include "movegen/move_gen.h"
#include "movegen/move_legal.h"
#include "position/attack.h"
#include "position/fen.h"
#include "position/hash.h"
#include "position/move.h"
#include "position/psq_table.h"
#include "tests/support/perft_data.h"
#include "tests/support/tables.h"

namespace {

board_t scratch_a, scratch_b;

std::vector<int> sorted_moves(const list_t &list) {
  std::vector<int> moves(list.moves, list.moves + list.count);
  std::sort(moves.begin(), moves.end());
  return moves;
}

std::vector<int> sorted_squares(const int *list) {
  std::vector<int> squares;
  for (; *list != NoSquare; list++) squares.push_back(*list);
  std::sort(squares.begin(), squares.end());
  return squares;
}

bool king_attacked_after(board_t *board, int move) {
  const int me = board->side_to_move;
  undo_t undo;
  move_do(board, move, &undo);
  const bool attacked = is_attacked(board, board_king(board, me), me ^ 1);
  move_undo(board, move, &undo);
  return attacked;
}

bool gives_check_after(board_t *board, int move) {
  const int me = board->side_to_move;
  undo_t undo;
  move_do(board, move, &undo);
  const bool check = is_attacked(board, board_king(board, me ^ 1), me);
  move_undo(board, move, &undo);
  return check;
}

// The fields every board keeps up to date, as a rebuild of a copy computes them.
void expect_matches_rebuild(const board_t &board) {
  static board_t fresh;
  std::memcpy(&fresh, &board, offsetof(board_t, key_stack));
  board_init_list(&fresh);
  for (int colour = 0; colour < 2; colour++) {
    EXPECT_EQ(board.piece_list[colour][0], fresh.piece_list[colour][0]);
    EXPECT_EQ(sorted_squares(board.piece_list[colour]), sorted_squares(fresh.piece_list[colour]));
    EXPECT_EQ(sorted_squares(board.pawn_list[colour]), sorted_squares(fresh.pawn_list[colour]));
    EXPECT_EQ(board.piece_count[colour], fresh.piece_count[colour]);
    EXPECT_EQ(board.pawn_count[colour], fresh.pawn_count[colour]);
    EXPECT_EQ(board.material_sum[colour], fresh.material_sum[colour]);
    for (int file = 0; file < 16; file++) {
      EXPECT_EQ(board.pawn_file_bits[colour][file], fresh.pawn_file_bits[colour][file]);
    }
    // Pieces stay in non-increasing kind order behind the king.
    for (int i = 2; i < board.piece_count[colour]; i++) {
      EXPECT_GE(board.cells[board.piece_list[colour][i - 1]],
                board.cells[board.piece_list[colour][i]]);
    }
    for (int i = 0; i < board.piece_count[colour]; i++) {
      EXPECT_EQ(board.list_index[board.piece_list[colour][i]], i);
    }
    for (int i = 0; i < board.pawn_count[colour]; i++) {
      EXPECT_EQ(board.list_index[board.pawn_list[colour][i]], i);
    }
  }
  for (int sq = 0; sq < 256; sq++) {
    if (board.cells[sq] == CellEmpty || board.cells[sq] == CellBorder) {
      EXPECT_EQ(board.list_index[sq], -1);
    }
  }
  EXPECT_EQ(board.total_pieces, fresh.total_pieces);
  for (int i = 0; i < PieceNb; i++) EXPECT_EQ(board.piece12_count[i], fresh.piece12_count[i]);
  EXPECT_EQ(board.pst_opening, fresh.pst_opening);
  EXPECT_EQ(board.pst_endgame, fresh.pst_endgame);
  EXPECT_EQ(board.position_key, fresh.position_key);
  EXPECT_EQ(board.pawn_structure_key, fresh.pawn_structure_key);
  EXPECT_EQ(board.material_mix_key, fresh.material_mix_key);
}

// Every field of the board, the lists up to their terminators (slots behind
// them hold nothing) and the live part of the key history.
void expect_same_board(const board_t &a, const board_t &b) {
  board_t *copies[2] = {&scratch_a, &scratch_b};
  std::memcpy(copies[0], &a, offsetof(board_t, key_stack));
  std::memcpy(copies[1], &b, offsetof(board_t, key_stack));
  for (board_t *copy : copies) {
    for (int colour = 0; colour < 2; colour++) {
      for (int i = copy->piece_count[colour] + 1; i < 17; i++) copy->piece_list[colour][i] = 0;
      for (int i = copy->pawn_count[colour] + 1; i < 9; i++) copy->pawn_list[colour][i] = 0;
    }
  }
  EXPECT_EQ(std::memcmp(copies[0], copies[1], offsetof(board_t, key_stack)), 0);
  ASSERT_EQ(a.key_stack_top, b.key_stack_top);
  for (int i = 0; i < a.key_stack_top; i++) EXPECT_EQ(a.key_stack[i], b.key_stack[i]);
}

// The pseudo-legal moves the position's generator yields: gen_moves, or the
// pseudo evasions in check.
void gen_pseudo(list_t *list, board_t *board, const attack_t &attack) {
  if (attack.checker_count > 0)
    gen_pseudo_evasions(list, board, &attack);
  else
    gen_moves(list, board);
}

void check_generators(board_t *board, const attack_t &attack) {
  list_t all, captures, quiets, legal, pseudo;
  gen_pseudo(&pseudo, board, attack);
  gen_legal_moves(&legal, board);

  // Legal moves are exactly the pseudo-legal ones that keep the king safe,
  // found by making each one; check detection agrees with making the move.
  std::vector<int> expected;
  for (int i = 0; i < pseudo.count; i++) {
    const int move = pseudo.moves[i];
    const bool safe = !king_attacked_after(board, move);
    EXPECT_EQ(pseudo_is_legal(move, board), safe);
    if (safe) expected.push_back(move);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted_moves(legal), expected);
  for (int i = 0; i < legal.count; i++) {
    EXPECT_EQ(move_is_check(legal.moves[i], board), gives_check_after(board, legal.moves[i]));
    // Chess960 text (castling as the king taking its rook) reads back to the same move.
    char text[6];
    ASSERT_TRUE(move_to_uci(legal.moves[i], board, true, text, sizeof text));
    EXPECT_EQ(move_from_uci(text, board, true), legal.moves[i]) << text;
  }
  if (attack.checker_count > 0) {
    EXPECT_EQ(legal_evasion_exist(board, &attack), legal.count > 0);
    // Evasions miss nothing: every move of gen_moves that gets out of check
    // (castling never does) is among them.
    gen_moves(&all, board);
    std::vector<int> escapes;
    for (int i = 0; i < all.count; i++) {
      const int move = all.moves[i];
      if ((move & MoveKindMask) != MoveKindCastle && !king_attacked_after(board, move))
        escapes.push_back(move);
    }
    std::sort(escapes.begin(), escapes.end());
    EXPECT_EQ(sorted_moves(legal), escapes);
    return;
  }

  // Captures and quiet moves split gen_moves, each move exactly once.
  gen_moves(&all, board);
  gen_captures(&captures, board);
  gen_quiet_moves(&quiets, board);
  std::vector<int> split = sorted_moves(captures);
  const std::vector<int> quiet_sorted = sorted_moves(quiets);
  split.insert(split.end(), quiet_sorted.begin(), quiet_sorted.end());
  std::sort(split.begin(), split.end());
  EXPECT_EQ(split, sorted_moves(all));
  EXPECT_EQ(std::adjacent_find(split.begin(), split.end()), split.end());

  // Quiet checks are quiet moves
  // that check, and include every legal quiet move that checks (a king
  // stepping next to the other king is the one illegal "check" left out).
  list_t checks;
  gen_quiet_checks(&checks, board);
  for (int i = 0; i < checks.count; i++) {
    EXPECT_TRUE(list_contain(&quiets, checks.moves[i]));
    EXPECT_TRUE(gives_check_after(board, checks.moves[i]));
  }
  for (int i = 0; i < quiets.count; i++) {
    const int move = quiets.moves[i];
    if (list_contain(&legal, move) && gives_check_after(board, move)) {
      EXPECT_TRUE(list_contain(&checks, move)) << move;
    }
  }
  const std::vector<int> check_sorted = sorted_moves(checks);
  EXPECT_EQ(std::adjacent_find(check_sorted.begin(), check_sorted.end()), check_sorted.end());
}

// Pseudo-legality tests against list membership for every plain move code, and
// (full) for every 16-bit code.
void check_pseudo_tests(const board_t *board, bool every_code) {
  list_t all, quiets;
  gen_moves(&all, board);
  gen_quiet_moves(&quiets, board);
  const int limit = every_code ? 0x10000 : 0x1000;
  for (int move = 0; move < limit; move++) {
    ASSERT_EQ(move_is_pseudo(move, board), list_contain(&all, move)) << move;
    ASSERT_EQ(quiet_is_pseudo(move, board), list_contain(&quiets, move)) << move;
  }
}

class MoveWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tables_init();
    // Distinct piece-square values make every sum sensitive to each man.
    std::mt19937 random(12345);
    for (auto &piece : pst.values)
      for (auto &square : piece)
        for (auto &value : square) value = static_cast<int16_t>(random() % 201) - 100;
  }

  // The board set up from fen, carrying the test's table.
  void set_up(const std::string &fen, bool chess960 = false) {
    board_from_fen(&board, fen.c_str(), chess960);
    board_set_pst(&board, &pst);
  }

  void walk(int depth, int ply) {
    expect_matches_rebuild(board);
    attack_t attack;
    attack_set(&attack, &board);
    check_generators(&board, attack);
    if (ply <= 1 && attack.checker_count == 0) check_pseudo_tests(&board, ply == 0);
    if (depth == 0 || HasFatalFailure()) return;

    list_t legal;
    gen_legal_moves(&legal, &board);
    for (int i = 0; i < legal.count; i++) {
      const int move = legal.moves[i];
      static board_t before[8];
      board_copy(&before[ply], &board);
      undo_t undo;
      move_do(&board, move, &undo);
      EXPECT_EQ(board.key_stack[board.key_stack_top - 1], before[ply].position_key);
      walk(depth - 1, ply + 1);
      move_undo(&board, move, &undo);
      expect_same_board(board, before[ply]);
      if (HasFailure()) {
        char text[6];
        move_to_string(move, text, sizeof text);
        ADD_FAILURE() << "after " << text << " at ply " << ply;
        return;
      }
    }
  }

  board_t board{};
  psq_table_t pst{};
};

TEST_F(MoveWalkTest, EveryNodeAgreesWithRebuildAndBruteForce) {
  const int depth = perft_under_sanitizer() ? 2 : 3;
  for (const char *file : {"perft.epd", PerftEnPassantChecks}) {
    for (const auto &c : perft_cases(file)) {
      SCOPED_TRACE(c.fen);
      set_up(c.fen);
      walk(depth, 0);
      if (HasFailure()) return;
    }
  }
}

// The same over the Chess960 table: the small trees three plies deep, the others two.
TEST_F(MoveWalkTest, EveryChess960NodeAgreesWithRebuildAndBruteForce) {
  const uint64_t budget = perft_under_sanitizer() ? 0 : 12000;
  for (const auto &c : perft_cases("perft960.epd")) {
    SCOPED_TRACE(c.fen);
    set_up(c.fen, true);
    walk(c.counts.size() >= 3 && c.counts[2] <= budget ? 3 : 2, 0);
    if (HasFailure()) return;
  }
}

}  // namespace
