// scripts/nnue-compare: the engine's network evaluation against the trainer's integer evaluation
// (equal) and a float evaluation of the same weights (within 2 cp) on 1000 positions, when the
// build embeds nnue/default.nnue and /usr/bin/python3 has numpy.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/script_run.h"

namespace {

TEST(NnueCompareScript, EngineMatchesTheTrainerOnAThousandPositions) {
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 is not installed";
  if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "/usr/bin/python3 has no numpy";
  const std::string root = std::string(SALVEX_TEST_DATA) + "/../..";
  const std::string net = root + "/nnue/default.nnue";
  if (access(net.c_str(), R_OK) != 0) GTEST_SKIP() << "no nnue/default.nnue";
  const std::string command = "/usr/bin/python3 " + root + "/scripts/nnue-compare --engine " +
                              SALVEX_BINARY + " --net " + net + " --positions 1000";
  const ScriptRun run = run_script(command);
  const std::string &output = run.output;
  ASSERT_TRUE(run.exited) << output;
  EXPECT_EQ(run.status, 0) << output;
  EXPECT_NE(output.find("1000 positions: 0 integer mismatches"), std::string::npos) << output;
  EXPECT_NE(output.find("nnue-compare: agreement"), std::string::npos) << output;
}

}  // namespace
