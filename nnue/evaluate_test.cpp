// The output layer: colour-flipped positions score the same for the side to move, and the
// engine's integers equal those of the reference evaluator nnue/reference.py.
#include "nnue/evaluate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "position/fen.h"
#include "tests/support/mirror.h"
#include "tests/support/nnue_files.h"
#include "tests/support/perft_data.h"
#include "tests/support/tables.h"

namespace {

// The scripts are run from the source tree, two levels above the test data directory.
const std::string SourceDir = std::string(SALVEX_TEST_DATA) + "/../..";
const char *const Python = "/usr/bin/python3";

// EXPECT, not ASSERT, because a fatal assertion can't be used in a function that returns a value.
// After a failed load the caller gets a default network with hidden size 0.
nnue_network_t network_of(const nnue_random_shape_t &shape) {
  const std::vector<uint8_t> file = nnue_random_file(shape);
  nnue_network_t network;
  std::string error;
  EXPECT_TRUE(nnue_network_from_memory(&network, file.data(), file.size(), &error)) << error;
  return network;
}

// The FENs of a two-ply walk from each position of perft.epd.
std::vector<std::string> walk_fens() {
  std::vector<std::string> fens;
  static board_t board;
  for (const auto &c : perft_cases()) {
    board_from_fen(&board, c.fen.c_str());
    list_t list;
    gen_legal_moves(&list, &board);
    for (int i = 0; i < list.count; i++) {
      undo_t undo;
      move_do(&board, list.moves[i], &undo);
      char fen[256];
      board_to_fen(&board, fen, sizeof fen);
      fens.push_back(fen);
      // Puts the board back so that the next move of the same list starts from the position it was
      // generated for.
      move_undo(&board, list.moves[i], &undo);
    }
  }
  return fens;
}

class NnueEvaluateTest : public ::testing::Test {
 protected:
  void SetUp() override { tables_init(); }

  // The output for the side to move, or with other_side for the side not to move.
  int64_t output_of(const nnue_network_t &network, const std::string &fen,
                    bool other_side = false) {
    board_from_fen(&board, fen.c_str());
    nnue_accumulator_t accumulator;
    nnue_refresh(network, &board, &accumulator);
    return nnue_output(network, accumulator, board.side_to_move ^ (other_side ? 1 : 0),
                       board.total_pieces);
  }

  board_t board;
};

TEST_F(NnueEvaluateTest, ColourFlippedPositionsScoreTheSameForTheSideToMove) {
  const std::vector<std::string> fens = walk_fens();
  // Keeps the loops below from passing on an empty or tiny list.
  ASSERT_GT(fens.size(), 100u);
  for (const uint32_t activation : {NnueActivationCrelu, NnueActivationScrelu}) {
    nnue_random_shape_t shape;
    shape.activation = activation;
    const nnue_network_t network = network_of(shape);
    int differing_sides = 0;
    for (const std::string &fen : fens) {
      const int64_t out = output_of(network, fen);
      // Flipping the colours exchanges the two accumulators along with the side to move. A white
      // knight on b1 is feature 64 + 1 = 65 for White, and a black knight on b8 is 64 + (57 ^ 56)
      // = 65 for Black, so "us" and "them" hold the same numbers and the outputs must be equal,
      // not merely close.
      EXPECT_EQ(output_of(network, mirror_fen(fen)), out) << fen;
      // The side to move matters: the same men with the other side to move score otherwise.
      if (output_of(network, fen, true) != out) differing_sides++;
    }
    // A majority is asked for, not every position: where the men stand symmetrically both
    // accumulators are equal, and the output is then the same for either side.
    EXPECT_GT(differing_sides, static_cast<int>(fens.size()) / 2);
  }
}

TEST_F(NnueEvaluateTest, ScoreIsTheScaledOutputClampedToTheEvaluationBand) {
  nnue_random_shape_t shape;
  shape.output_range = 32768;  // large outputs: the clamp must act
  const nnue_network_t network = network_of(shape);
  int clamped = 0;
  for (const std::string &fen : walk_fens()) {
    board_from_fen(&board, fen.c_str());
    nnue_accumulator_t accumulator;
    nnue_refresh(network, &board, &accumulator);
    // The expected score is worked out apart from nnue_evaluate, in 64 bits and unclamped, so that
    // the clamp can be seen to act. It takes the default scale, so the network's file must carry
    // that scale too.
    const int64_t scaled =
        nnue_output(network, accumulator, board.side_to_move, board.total_pieces) *
        NnueScaleDefault / (NnueQa * NnueQb);
    const int score = nnue_evaluate(network, accumulator, board.side_to_move, board.total_pieces);
    EXPECT_EQ(score, std::clamp<int64_t>(scaled, -NnueScoreLimit, NnueScoreLimit)) << fen;
    // This call makes its own refresh and takes side and men from the board, so it must land on
    // the same score.
    EXPECT_EQ(nnue_evaluate_board(network, &board), score);
    if (score != scaled) clamped++;
  }
  // Without a clamped score the comparison above would say nothing about the limits.
  EXPECT_GT(clamped, 0);
}

// Runs the reference evaluator on a network file and FENs; its "<out> <score>" lines.
std::vector<std::string> reference_lines(const std::string &network_path,
                                         const std::vector<std::string> &fens) {
  // The file names are fixed, so each call overwrites the files of the one before; the lines are
  // read back before returning.
  const std::string dir = ::testing::TempDir();
  const std::string fen_path = dir + "nnue_fens.txt", out_path = dir + "nnue_reference.txt";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the command below reads it.
  std::ofstream(fen_path) << [&] {
    std::ostringstream text;
    for (const std::string &fen : fens) text << fen << '\n';
    return text.str();
  }();
  const std::string command = std::string(Python) + " " + SourceDir + "/nnue/reference.py " +
                              network_path + " < " + fen_path + " > " + out_path;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::string> lines;
  std::ifstream in(out_path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool python_with_numpy() {
  // The exit status is 0 only if the interpreter starts and the import succeeds; the output is
  // thrown away because a failure here just skips the test.
  const std::string command = std::string(Python) + " -c 'import numpy' > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Networks of three shapes, one written by nnue/random_network.py (eight output buckets) and
// two by the tests (version 1, and version 2 with five buckets); 400 positions spread over a
// two-ply walk from the reference positions, so every bucket is met.
TEST_F(NnueEvaluateTest, EngineIntegersEqualTheReferenceEvaluator) {
  if (!python_with_numpy()) GTEST_SKIP() << Python << " with numpy is not installed";
  std::vector<std::string> fens;
  {
    const std::vector<std::string> all = walk_fens();
    // With 1000 FENs the stride is 2 and the loop stops at 400 picks, at index 798. With fewer
    // than 400 the division gives 0; the floor of 1 keeps the loop from picking the first FEN over
    // and over.
    const size_t stride = std::max<size_t>(1, all.size() / 400);
    for (size_t i = 0; i < all.size() && fens.size() < 400; i += stride) fens.push_back(all[i]);
  }
  const std::string dir = ::testing::TempDir();
  struct network_case_t {
    std::string path;
    nnue_random_shape_t shape;
    bool from_script;
  };
  // The elements are value-initialised, so from_script is false for the cases that don't set it.
  std::vector<network_case_t> cases(3);
  cases[0].path = dir + "nnue_script.nnue";
  cases[0].from_script = true;
  cases[1].path = dir + "nnue_crelu384.nnue";
  cases[1].shape.version = NnueVersionPlain;
  cases[1].shape.hidden = 384;
  cases[1].shape.activation = NnueActivationCrelu;
  cases[1].shape.output_range = 32768;
  cases[2].path = dir + "nnue_screlu512.nnue";
  cases[2].shape.hidden = 512;
  cases[2].shape.buckets = 5;
  cases[2].shape.weight_range = 32768;  // wrapping accumulators
  cases[2].shape.output_range = 32768;

  for (const network_case_t &c : cases) {
    SCOPED_TRACE(c.path);
    if (c.from_script) {
      const std::string command =
          std::string(Python) + " " + SourceDir + "/nnue/random_network.py " + c.path + " --seed 9";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    } else {
      ASSERT_TRUE(nnue_file_write(c.path, nnue_random_file(c.shape)));
    }
    nnue_network_t network;
    std::string error;
    // Loading from the path, not from memory, makes the engine and the script read the very same
    // file.
    ASSERT_TRUE(nnue_network_from_file(&network, c.path.c_str(), &error)) << error;
    const std::vector<std::string> lines = reference_lines(c.path, fens);
    // Fatal, because the loop below indexes lines by the position of the FEN.
    ASSERT_EQ(lines.size(), fens.size());
    for (size_t i = 0; i < fens.size(); i++) {
      board_from_fen(&board, fens[i].c_str());
      nnue_accumulator_t accumulator;
      nnue_refresh(network, &board, &accumulator);
      // Built in the script's "<out> <score>" form and compared as text, so both integers must
      // match exactly, with no tolerance for rounding.
      const std::string engine =
          std::to_string(
              nnue_output(network, accumulator, board.side_to_move, board.total_pieces)) +
          " " +
          std::to_string(
              nnue_evaluate(network, accumulator, board.side_to_move, board.total_pieces));
      ASSERT_EQ(engine, lines[i]) << fens[i];
    }
  }
}

}  // namespace
