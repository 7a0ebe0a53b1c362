// A slice of scripts/perft960: this engine's Chess960 perft against Stockfish's, run through the
// real binary, when Debian's stockfish is installed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

TEST(Perft960Script, SliceMatchesStockfish) {
  if (access("/usr/games/stockfish", X_OK) != 0) GTEST_SKIP() << "stockfish is not installed";
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 is not installed";
  const std::string script = std::string(SALVEX_TEST_DATA) + "/../../scripts/perft960";
  const std::string command = "/usr/bin/python3 " + script + " --engine " + SALVEX_BINARY +
                              " --depth 3 --starts 0-959/8 --games 3 --positions 12"
                              " --random-depth 4 --jobs 2 2>&1";
  std::FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("start positions at depth 3: 120 positions, 0 mismatches"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("perft960: no mismatch"), std::string::npos) << output;
}

}  // namespace
