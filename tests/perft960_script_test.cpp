// A slice of scripts/perft960: this engine's Chess960 perft against Stockfish's, run through the
// real binary, when Debian's stockfish is installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tests/support/script_run.h"

namespace {

// Hands one command line to the script and judges the run by its exit status and two phrases of
// its output, which is shown with each failure. A missing reference engine or interpreter skips
// the test instead of failing it.
TEST(Perft960Script, SliceMatchesStockfish) {
  if (access("/usr/games/stockfish", X_OK) != 0) GTEST_SKIP() << "stockfish is not installed";
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 is not installed";
  const std::string script = std::string(SALVEX_TEST_DATA) + "/../../scripts/perft960";
  const std::string command = "/usr/bin/python3 " + script + " --engine " + SALVEX_BINARY +
                              " --depth 3 --starts 0-959/8 --games 3 --positions 12"
                              " --random-depth 4 --jobs 2";
  const ScriptRun run = run_script(command);
  const std::string &output = run.output;
  ASSERT_TRUE(run.exited) << output;
  EXPECT_EQ(run.status, 0) << output;
  // The slice 0-959/8 takes every eighth start number, 960 / 8 = 120 positions, so this text has
  // to change together with --starts or --depth.
  EXPECT_NE(output.find("start positions at depth 3: 120 positions, 0 mismatches"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("perft960: no mismatch"), std::string::npos) << output;
}

}  // namespace
