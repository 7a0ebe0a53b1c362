// The "eval" command seen from a terminal: the real engine binary, driven through pipes.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

// The returned lines end with the "Final evaluation:" line, so callers take the score from back().
// Output still unread from before the command, such as a startup banner, comes first in the list.
std::vector<std::string> eval_lines(EngineProcess &engine, const std::string &position) {
  engine.send(position);
  engine.send("eval");
  return engine.read_until("Final evaluation:");
}

// Matches only at the start of a line, so a term's name appearing later in another row does not
// count.
bool has_row(const std::vector<std::string> &lines, const std::string &name) {
  for (const std::string &line : lines) {
    if (line.rfind(name, 0) == 0) return true;
  }
  return false;
}

TEST(EvalCommand, PrintsEveryTermThenTheScoreForTheSideToMove) {
  EngineProcess engine;
  const auto lines = eval_lines(engine, "position startpos");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Final evaluation: 10 (white)");
  for (const char *row :
       {"Material", "Piece-square", "Pawn structure", "Pieces and mobility", "King shelter",
        "King attack", "Passed pawns", "Patterns", "Game phase:", "Draw scales:"}) {
    EXPECT_TRUE(has_row(lines, row)) << row;
  }
  // The side to move sees the position from its own side: the colour-flipped position with White
  // to move scores the same.
  const std::string black = eval_lines(engine, "position startpos moves e2e4").back();
  // This is the position after e2e4 with ranks mirrored and colours swapped: Black's pawn stands
  // on e5 and White is to move.
  const std::string white =
      eval_lines(engine, "position fen rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")
          .back();
  // " (black)" is 8 characters long; swapping that suffix for " (white)" leaves the signed score
  // as the only possible difference.
  ASSERT_EQ(black.substr(black.size() - 8), " (black)");
  EXPECT_EQ(black.substr(0, black.size() - 8) + " (white)", white);
}

TEST(EvalCommand, OptionsSetBeforeTheFirstUseShapeTheEvaluation) {
  EngineProcess engine;
  engine.send("setoption name Opening Pawn Value value 0");
  engine.send("setoption name Endgame Pawn Value value 0");
  // White is three pawns up with only kings besides, so zero pawn values must bring every Material
  // column to zero.
  const auto lines = eval_lines(engine, "position fen 4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1");
  ASSERT_FALSE(lines.empty());
  // Starts false so that a missing Material row fails too.
  bool material_zero = false;
  for (const std::string &line : lines) {
    if (line.rfind("Material", 0) != 0) continue;
    material_zero =
        line.find("|      0      0 |      0      0 |      0      0") != std::string::npos;
  }
  EXPECT_TRUE(material_zero);
}

}  // namespace
