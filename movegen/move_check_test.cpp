#include "movegen/move_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/move_text.h"

namespace {

using Texts = std::vector<std::string>;

Texts quiet_checks(const char fen[]) {
  board_t board = board_of(fen);
  list_t list;
  gen_quiet_checks(&list, &board);
  return move_texts(list);
}

TEST(QuietChecks, ComeInTheFixedOrder) {
  const struct {
    const char *fen;
    Texts expected;
  } cases[] = {
      // Every knight move uncovers the bishop, generated once, as a discovered check.
      {"8/7k/8/8/8/3N4/8/1B2K3 w - - 0 1",
       {"d3c1", "d3b2", "d3f2", "d3b4", "d3f4", "d3c5", "d3e5"}},
      // A pawn pushing along the uncovered line uncovers nothing.
      {"4k3/8/8/8/4P3/8/8/K3R3 w - - 0 1", {}},
      // A blocked blocker pawn does not jump: no double push over the knight.
      {"8/8/8/7k/8/4n3/4P3/3BK3 w - - 0 1", {}},
      // The king as the blocker: only its steps off the rank.
      {"8/8/8/8/8/8/8/R1K4k w - - 0 1", {"c1b2", "c1c2", "c1d2"}},
      // A pawn on its seventh rank would promote: never a source here.
      {"8/R2P3k/8/8/8/8/8/4K3 w - - 0 1", {}},
      // Pawn checks onto f4, then d4 (single push before the double push of the next square).
      {"8/8/8/4k3/8/5P2/3P4/4K3 w - - 0 1", {"f3f4", "d2d4"}},
      // Direct rook checks, then castling, which checks with the rook on f1.
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", {"h1f1", "h1h8", "e1g1"}},
      {"5k2/8/8/5p2/8/8/8/4K2R w K - 0 1", {"h1h8"}},
  };
  for (const auto &c : cases) EXPECT_EQ(quiet_checks(c.fen), c.expected) << c.fen;
}

TEST(MoveIsCheck, DirectDiscoveredAndSpecialKinds) {
  const struct {
    const char *fen;
    const char *move;
    bool check;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "g1f3", false},
      {"4k3/8/8/8/8/5N2/8/4K3 w - - 0 1", "f3d6", true},    // knight
      {"4k3/8/8/8/4N3/8/8/4RK2 w - - 0 1", "e4c5", true},   // leaves the file: discovered
      {"4k3/8/8/8/4P3/8/8/4RK2 w - - 0 1", "e4e5", false},  // stays on the file
      {"1k6/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", true},   // promotion along the last rank
      {"1k6/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", false},
      {"8/8/8/k2pP2R/8/8/8/4K3 w - d6 0 1", "e5d6", true},  // en passant opens the rank
      {"8/8/8/k2pP3/8/8/8/4K3 w - d6 0 1", "e5d6", false},
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},  // castling rook on f1
  };
  for (const auto &c : cases) {
    board_t board = board_of(c.fen);
    EXPECT_EQ(move_is_check(move_of(c.move, board), &board), c.check) << c.fen << " " << c.move;
  }
}

}  // namespace
