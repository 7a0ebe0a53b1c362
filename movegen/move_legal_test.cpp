#include "movegen/move_legal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movegen/move_gen.h"
#include "position/move.h"
#include "tests/support/move_text.h"

namespace {

using Texts = std::vector<std::string>;

Texts evasions(const char fen[], bool legal) {
  board_t board = board_of(fen);
  attack_t attack;
  attack_set(&attack, &board);
  list_t list;
  if (legal)
    gen_legal_evasions(&list, &board, &attack);
  else
    gen_pseudo_evasions(&list, &board, &attack);
  return move_texts(list);
}

bool contains(const Texts &texts, const char move[]) {
  for (const auto &t : texts)
    if (t == move) return true;
  return false;
}

TEST(Evasions, ComeInTheFixedOrder) {
  const struct {
    const char *fen;
    Texts legal;
  } cases[] = {
      // King steps in step order, then blocks from the king outward.
      {"k7/8/8/8/8/2N5/5B2/r6K w - - 0 1", {"h1g2", "h1h2", "f2g1", "f2e1", "c3d1", "c3b1"}},
      // Double check: king steps only.
      {"4k3/8/8/8/1b6/5n2/8/4K3 w - - 0 1", {"e1d1", "e1f1", "e1e2", "e1f2"}},
      // Pawn captures of the checker, then en passant, after the king steps.
      {"4k3/8/8/1Pp5/1P1K4/8/8/8 w - c6 0 1",
       {"d4c3", "d4d3", "d4e3", "d4c4", "d4e4", "d4c5", "d4d5", "d4e5", "b4c5", "b5c6"}},
      // A checker on the last rank captured by a pawn: four promotions.
      {"4r2K/3P4/8/8/8/8/8/k7 w - - 0 1", {"h8g7", "h8h7", "d7e8q", "d7e8n", "d7e8r", "d7e8b"}},
      // Pawn blocks: double push along the fourth rank, single push.
      {"k7/8/8/8/r6K/8/3P4/8 w - - 0 1", {"h4g3", "h4h3", "h4g5", "h4h5", "d2d4"}},
      {"k7/8/8/8/r6K/3P4/8/8 w - - 0 1", {"h4g3", "h4h3", "h4g5", "h4h5", "d3d4"}},
  };
  for (const auto &c : cases) EXPECT_EQ(evasions(c.fen, true), c.legal) << c.fen;
}

TEST(Evasions, PseudoEvasionsSkipOnlyPinAndDestinationTests) {
  // The step straight away from the rook is never generated; e5 only without the attack test.
  const char *rook_check = "4r2k/8/8/8/4K3/8/8/8 w - - 0 1";
  EXPECT_FALSE(contains(evasions(rook_check, false), "e4e3"));
  EXPECT_FALSE(contains(evasions(rook_check, true), "e4e3"));
  EXPECT_TRUE(contains(evasions(rook_check, false), "e4e5"));
  EXPECT_FALSE(contains(evasions(rook_check, true), "e4e5"));
  // A pinned pawn does not block.
  const char *pinned = "k7/8/8/8/r6K/8/5P2/4b3 w - - 0 1";
  EXPECT_TRUE(contains(evasions(pinned, false), "f2f4"));
  EXPECT_FALSE(contains(evasions(pinned, true), "f2f4"));
}

// Taking the checking pawn en passant can open a line onto the king.
TEST(Evasions, EnPassantCaptureIsTriedOnTheBoard) {
  const char *fen = "8/5b2/8/3pP3/2K5/8/8/7k w - d6 0 1";
  board_t board = board_of(fen);
  EXPECT_FALSE(contains(evasions(fen, true), "e5d6"));
  EXPECT_TRUE(contains(evasions(fen, false), "e5d6"));
  EXPECT_FALSE(pseudo_is_legal(move_of("e5d6", board), &board));
  list_t legal;
  gen_legal_moves(&legal, &board);
  EXPECT_EQ(move_texts(legal), (Texts{"c4b3", "c4c3", "c4d3", "c4b4", "c4d4", "c4b5", "c4c5"}));
  // Without the bishop the capture answers the check.
  const char *open = "8/8/8/3pP3/2K5/8/8/7k w - d6 0 1";
  EXPECT_TRUE(contains(evasions(open, true), "e5d6"));
}

TEST(Evasions, MateAndStalemateTests) {
  const struct {
    const char *fen;
    bool mate;
    bool stalemate;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", false, false},
      {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", true, false},
      {"k7/8/1QK5/8/8/8/8/8 b - - 0 1", false, true},
      {"7k/8/8/8/8/8/5n2/6rK w - - 0 1", false, false},  // king takes the rook
      {"7k/8/8/8/8/8/4n2P/6rK w - - 0 1", true, false},  // the rook is defended
      // Double check by rook and knight: no king step is safe.
      {"4k3/8/8/8/8/8/5nPP/r6K w - - 0 1", true, false},
  };
  for (const auto &c : cases) {
    board_t board = board_of(c.fen);
    EXPECT_EQ(board_is_mate(&board), c.mate) << c.fen;
    EXPECT_EQ(board_is_stalemate(&board), c.stalemate) << c.fen;
    attack_t attack;
    attack_set(&attack, &board);
    if (attack.checker_count > 0) {
      EXPECT_EQ(legal_evasion_exist(&board, &attack), !c.mate) << c.fen;
    }
  }
}

TEST(Legality, PinnedMenKeepToTheirLine) {
  const struct {
    const char *fen;
    const char *move;
    bool legal;
  } cases[] = {
      {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2e5", true},   // along the pin
      {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2e7", true},   // takes the pinner
      {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2d2", false},  // leaves the line
      {"4k3/8/8/8/8/8/8/r3K2R w K - 0 1", "e1g1", true},     // passed square is not on the line
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1f2", true},
      {"4k3/8/8/8/8/6r1/8/4K2R w K - 0 1", "e1g1", false},  // destination attacked
      // En passant that empties the fifth rank between king and rook.
      {"8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", "e5d6", false},
      {"8/8/8/K2pP3/8/8/8/7k w - d6 0 1", "e5d6", true},
  };
  for (const auto &c : cases) {
    board_t board = board_of(c.fen);
    EXPECT_EQ(pseudo_is_legal(move_of(c.move, board), &board), c.legal) << c.fen << " " << c.move;
  }
}

TEST(Legality, LegalMovesKeepTheGeneratorOrder) {
  board_t board = board_of("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  list_t all, legal;
  gen_moves(&all, &board);
  gen_legal_moves(&legal, &board);
  Texts kept;
  for (int i = 0; i < all.count; i++)
    if (pseudo_is_legal(all.moves[i], &board)) kept.push_back(move_texts(all)[i]);
  EXPECT_EQ(move_texts(legal), kept);
  EXPECT_EQ(legal.count, 48);
}

TEST(Legality, PseudoTestsRefuseWhatNoGeneratorMakes) {
  const struct {
    const char *fen;
    int move;  // raw code, so that kinds can disagree with the board
    bool pseudo;
    bool quiet;
  } cases[] = {
      // e7e8 as a plain move: a pawn reaching the last rank must promote.
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", (48 << 6) | 56, false, false},
      // a7a8 queen promotion: pseudo-legal, not quiet.
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", 0xB000 | (48 << 6) | 56, true, false},
      // e2e4 through an occupied e3.
      {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", (12 << 6) | 28, false, false},
      // A rook through a man.
      {"4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", (0 << 6) | 24, false, false},
      // e1g1 without the castling kind.
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", (4 << 6) | 6, false, false},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", 0x4000 | (4 << 6) | 6, true, true},
      // Castling without the right, or across an attacked f1.
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 0x4000 | (4 << 6) | 6, false, false},
      {"4kr2/8/8/8/8/8/8/4K2R w K - 0 1", 0x4000 | (4 << 6) | 6, false, false},
      // A capture is pseudo-legal but never quiet; en passant only with its kind.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", (36 << 6) | 43, false, false},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 0xC000 | (36 << 6) | 43, true, false},
      {"4k3/8/8/8/8/3p4/4P3/4K3 w - - 0 1", (12 << 6) | 19, true, false},
      // A plain move code carrying a promotion index is never generated.
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 0x1000 | (12 << 6) | 20, false, false},
  };
  for (const auto &c : cases) {
    const board_t board = board_of(c.fen);
    EXPECT_EQ(move_is_pseudo(c.move, &board), c.pseudo) << c.fen << " " << c.move;
    EXPECT_EQ(quiet_is_pseudo(c.move, &board), c.quiet) << c.fen << " " << c.move;
  }
}

// The legal castling moves of a position, in Chess960 text (the king takes its rook).
Texts legal_castlings(const char fen[]) {
  board_t board = board_of(fen);
  list_t list;
  gen_legal_moves(&list, &board);
  Texts texts;
  for (int i = 0; i < list.count; i++) {
    if (!move_is_castle(list.moves[i])) continue;
    char text[6];
    move_to_uci(list.moves[i], &board, true, text, sizeof text);
    texts.emplace_back(text);
  }
  return texts;
}

TEST(Castling, Chess960NeedsClearPathsSafeKingSquaresAndAnUnpinnedRook) {
  const struct {
    const char *fen;
    Texts castlings;  // short before long
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w HA - 0 1", {"e1h1", "e1a1"}},
      // King and rook swap squares; the king stays; the king crosses to g1.
      {"4k3/8/8/8/8/8/8/2RK4 w C - 0 1", {"d1c1"}},
      {"4k3/8/8/8/8/8/8/6KR w H - 0 1", {"g1h1"}},
      {"4k3/8/8/8/8/8/8/1K4R1 w G - 0 1", {"b1g1"}},
      // A man on a square the rook crosses, or on the king's destination.
      {"4k3/8/8/8/8/8/8/1K2N1R1 w G - 0 1", {}},
      {"4k3/8/8/8/8/8/8/RKN5 w A - 0 1", {}},
      // An attacked square the king passes, its destination attacked, or only the rook's.
      {"4k3/8/8/8/8/8/4r3/1K4R1 w G - 0 1", {}},
      {"4k3/8/8/8/8/8/6r1/1K4R1 w G - 0 1", {}},
      {"4k3/8/8/8/8/8/3r4/RK6 w A - 0 1", {"b1a1"}},
      // The rook on b1 shields its king from the rook on a1: castling would uncover it.
      {"4k3/8/8/8/8/8/8/rRK5 w B - 0 1", {}},
      {"4k3/8/8/8/8/8/8/1RK4q w B - 0 1", {}},
      // In check, no castling at all.
      {"4k3/8/8/8/8/8/8/RK4rR w HA - 0 1", {}},
  };
  for (const auto &c : cases) EXPECT_EQ(legal_castlings(c.fen), c.castlings) << c.fen;
}

}  // namespace
