#include "movegen/move_gen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movegen/move_legal.h"
#include "position/fen.h"
#include "tests/support/move_text.h"

namespace {

using Texts = std::vector<std::string>;

enum generator_t { All, Captures, Quiets };

Texts generate(generator_t which, const char fen[], const char from[] = nullptr) {
  const board_t board = board_of(fen);
  list_t list;
  if (which == All) gen_moves(&list, &board);
  if (which == Captures) gen_captures(&list, &board);
  if (which == Quiets) gen_quiet_moves(&list, &board);
  Texts texts = move_texts(list);
  if (from == nullptr) return texts;
  Texts of_man;  // only the moves of the man on from
  for (const auto &t : texts)
    if (t.compare(0, 2, from) == 0) of_man.push_back(t);
  return of_man;
}

TEST(MoveGen, AppendsInTheFixedOrder) {
  const struct {
    generator_t which;
    const char *fen;
    const char *from;  // restrict to this man, or all moves
    Texts expected;
  } cases[] = {
      // Pieces in list order and step order, then pawns: captures -1, +1, push, double push.
      {All, StartFen, nullptr, {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3",
                                "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
                                "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"}},
      {All, "4k3/8/8/8/8/2p1p3/3P4/4K3 w - - 0 1", "d2", {"d2c3", "d2e3", "d2d3", "d2d4"}},
      // Promotions come as queen, knight, rook, bishop; captures include quiet promotions.
      {Captures,
       "n1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
       "b7",
       {"b7a8q", "b7a8n", "b7a8r", "b7a8b", "b7c8q", "b7c8n", "b7c8r", "b7c8b", "b7b8q", "b7b8n",
        "b7b8r", "b7b8b"}},
      {Quiets, "n1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7", {}},
      {All, "4k3/8/8/8/8/8/3p4/7K b - - 0 1", "d2", {"d2d1q", "d2d1n", "d2d1r", "d2d1b"}},
      // The double push needs the single push.
      {All, "4k3/8/8/8/4n3/8/4P3/4K3 w - - 0 1", "e2", {"e2e3"}},
      {All, "4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2", {}},
      // En passant from the h-file side first, after every other pawn move.
      {Captures, "4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1", nullptr, {"f5e6", "d5e6"}},
      // A slider walks outward: quiet moves, then the capture that ends the direction.
      {All, "4k3/8/8/8/8/p7/8/R3K3 w - - 0 1", "a1", {"a1b1", "a1c1", "a1d1", "a1a2", "a1a3"}},
      {Captures, "4k3/8/8/8/8/p7/8/R3K3 w - - 0 1", "a1", {"a1a3"}},
      {Quiets, "4k3/8/8/8/8/p7/8/R3K3 w - - 0 1", "a1", {"a1b1", "a1c1", "a1d1", "a1a2"}},
      // Castling: right, empty squares and an unattacked passed square; the king's
      // destination and b1 may be attacked.
      {Quiets,
       "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
       "e1",
       {"e1d1", "e1f1", "e1d2", "e1e2", "e1f2", "e1g1", "e1c1"}},
      {Quiets,
       "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
       "e8",
       {"e8d7", "e8e7", "e8f7", "e8d8", "e8f8", "e8g8", "e8c8"}},
      {All, "4kr2/8/8/8/8/8/8/4K2R w K - 0 1", "e1", {"e1d1", "e1f1", "e1d2", "e1e2", "e1f2"}},
      {All,
       "4k1r1/8/8/8/8/8/8/4K2R w K - 0 1",
       "e1",
       {"e1d1", "e1f1", "e1d2", "e1e2", "e1f2", "e1g1"}},
      {All,
       "1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1",
       "e1",
       {"e1d1", "e1f1", "e1d2", "e1e2", "e1f2", "e1c1"}},
      {All, "4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", "e1", {"e1d1", "e1f1", "e1d2", "e1e2", "e1f2"}},
  };
  for (const auto &c : cases) EXPECT_EQ(generate(c.which, c.fen, c.from), c.expected) << c.fen;
}

TEST(MoveGen, AddPawnMoveExpandsPromotions) {
  board_of(StartFen);  // builds the tables
  list_t list;
  list.count = 0;
  add_pawn_move(&list, 164 + 4, 180 + 4);  // e7e8
  add_pawn_move(&list, 100 + 4, 116 + 4);  // e3e4
  add_promote(&list, move_of("a2a1", board_of(StartFen)));
  EXPECT_EQ(move_texts(list), (Texts{"e7e8q", "e7e8n", "e7e8r", "e7e8b", "e3e4", "a2a1q", "a2a1n",
                                     "a2a1r", "a2a1b"}));
}

// Appending stops at the 255-move bound: the slot behind it stays free for the
// sort's sentinel. (No position reaches the bound: fifteen queens make about 240.)
TEST(MoveGen, AppendsStopAtTheListBound) {
  const board_t board = board_of("2QQQ1nk/Q4Qpp/2Q4Q/4Q3/1Q4Q1/3Q4/Q4Q2/K1Q4Q w - - 0 1");
  list_t list;
  gen_moves(&list, &board);
  EXPECT_EQ(list.count, 238);
  list.count = ListMax - 2;
  list.moves[ListMax] = 0;
  EXPECT_DEBUG_DEATH(add_promote(&list, move_of("a7a8", board)), "");
#ifdef NDEBUG
  EXPECT_EQ(list.count, ListMax);
  EXPECT_EQ(list.moves[ListMax], 0);
#endif
}

}  // namespace
