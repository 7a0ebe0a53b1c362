/*
 * Checks the material generator by recounting its output: each FEN is parsed back into a board,
 * and the men found there must spell the requested name. The engines have fixed seeds, so a
 * failure repeats.
 */
#include "tools/tb_positions.h"

#include <gtest/gtest.h>

#include <string>

#include "position/attack.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/piece.h"
#include "tests/support/tables.h"

namespace {

// The men of a board as the tables name a material: White's, "v", Black's, strongest first.
std::string material_of(const board_t &board) {
  std::string sides[2];
  // One pass over the board per letter yields the order KQRBNP wherever the men stand, so the
  // result compares with a name as plain text.
  for (const char kind : std::string("KQRBNP")) {
    for (int sq = 0; sq < 256; sq++) {
      const int piece = board.cells[sq];
      if (piece == CellEmpty || piece == CellBorder || !piece_is_ok(piece)) continue;
      const char c = char(piece_to_char(piece));
      if (c == kind) sides[0] += kind;
      // Black's men have lower-case letters: 'Q' - 'A' + 'a' is 'q'.
      if (c == kind - 'A' + 'a') sides[1] += kind;
    }
  }
  return sides[0] + "v" + sides[1];
}

TEST(TbPositions, MaterialPositionsHoldThatMaterialAndAreLegal) {
  tables_init();
  std::mt19937_64 random(7);
  for (const char *material : {"KQvKR", "KBNvK", "KPvK", "KRPPvKRP", "KvK"}) {
    for (int i = 0; i < 50; i++) {
      const std::string fen = tb_random_material_fen(material, &random);
      SCOPED_TRACE(fen);
      board_t board;
      ASSERT_FALSE(fen.empty());
      board_from_fen(&board, fen.c_str());
      EXPECT_EQ(material_of(board), material);
      EXPECT_TRUE(board_is_legal(&board));
      EXPECT_EQ(board.reversible_plies, 0);
    }
  }
}

TEST(TbPositions, NamesThatAreNoMaterialGiveNothing) {
  tables_init();
  std::mt19937_64 random(7);
  // The last name has nine characters, eight men and the 'v', one over the limit.
  for (const char *name : {"", "KQ", "QvK", "KQvQ", "KKvK", "KXvK", "KvKK", "KQRBNPPvK"}) {
    EXPECT_EQ(tb_random_material_fen(name, &random), "") << name;
  }
}

}  // namespace
