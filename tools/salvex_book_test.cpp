// The salvex-book program run as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/book_files.h"

namespace {

struct run_t {
  int status;
  std::string out;
  std::vector<std::string> err_lines;
};

run_t run_tool(const std::string &args) {
  const std::string out = book_temp_path("stdout.txt");
  const std::string err = book_temp_path("stderr.txt");
  const std::string command = std::string(SALVEX_BOOK_TOOL) + " " + args + " >" + out + " 2>" + err;
  const int raw = std::system(command.c_str());
  run_t result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, book_file_read(out), {}};
  std::istringstream lines(book_file_read(err));
  for (std::string line; std::getline(lines, line);) result.err_lines.push_back(line);
  return result;
}

std::string write_text(const std::string &name, const std::string &text) {
  const std::string path = book_temp_path(name);
  std::ofstream(path) << text;
  return path;
}

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

const char *const Games =
    "[Event \"one\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n\n"
    "[Event \"two\"]\n\n1. e4 e5 2. Ke3 *\n\n"  // illegal
    "1. d4 {no tags} d5 1/2-1/2\n\n"
    "[Event \"four\"]\n\n1. c4 e5 2. Nc3 Nf6 3. g3 Bb4 4. Bg2 O-O 5. Qx3 *\n";  // unreadable

}  // namespace

TEST(BookTool, MakeSkipsBrokenGamesWithOneMessageEach) {
  const std::string pgn = write_text("games.pgn", Games);
  const std::string book = book_temp_path("games.bin");
  const run_t make = run_tool("make --out " + book + " " + pgn);
  EXPECT_EQ(make.status, 0);
  ASSERT_EQ(make.err_lines.size(), 2u);
  EXPECT_TRUE(contains(make.err_lines[0], pgn) && contains(make.err_lines[0], "game 2") &&
              contains(make.err_lines[0], "2. Ke3"))
      << make.err_lines[0];
  EXPECT_TRUE(contains(make.err_lines[1], pgn) && contains(make.err_lines[1], "game 4") &&
              contains(make.err_lines[1], "5. Qx3"))
      << make.err_lines[1];
  EXPECT_TRUE(contains(make.out, "read 4 games (2 skipped) and 6 positions; wrote 6 entries"))
      << make.out;
}

TEST(BookTool, ProbeListsTheBooksMovesWithWeightsAndShares) {
  const std::string book = book_temp_path("probe.bin");
  ASSERT_EQ(run_tool("make --out " + book + " " + write_text("probe.pgn", Games)).status, 0);
  const run_t start = run_tool("probe --book " + book);
  EXPECT_EQ(start.status, 0);
  EXPECT_TRUE(contains(start.out, "key 463b96181691fc9c")) << start.out;
  EXPECT_TRUE(contains(start.out, "e2e4   weight     3  60.00%")) << start.out;
  EXPECT_TRUE(contains(start.out, "d2d4   weight     2  40.00%")) << start.out;
  const run_t reply = run_tool("probe --book " + book + " --moves e2e4 e7e5");
  EXPECT_TRUE(contains(reply.out, "g1f3   weight     3 100.00%")) << reply.out;
  const run_t fen = run_tool("probe --book " + book +
                             " --fen rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_TRUE(contains(fen.out, "d7d5   weight     2 100.00%")) << fen.out;
  const run_t none = run_tool("probe --book " + book + " --moves h2h3");
  EXPECT_TRUE(contains(none.out, "no book moves")) << none.out;
}

TEST(BookTool, FailedRunsLeaveTheOldBookAndSayWhy) {
  const std::string book = book_file_write("old.bin", {{1, 0x031C, 1}});
  const std::string before = book_file_read(book);
  const std::string pgn = write_text("good.pgn", "1. e4 *");
  struct Case {
    const char *what;
    std::string args;
    int status;
  };
  const std::vector<Case> cases = {
      {"missing input", "make --out " + book + " " + pgn + " " + book_temp_path("none.pgn"), 1},
      {"no usable game", "make --out " + book + " " + write_text("bad.pgn", "1. e5 *"), 1},
      {"no game at all", "make --out " + book + " " + write_text("empty.pgn", ""), 1},
      {"no output file", "make " + pgn, 2},
      {"no input", "make --out " + book, 2},
      {"bad ply limit", "make --out " + book + " --max-ply 0 " + pgn, 2},
      {"unknown option", "make --out " + book + " --fast " + pgn, 2},
      {"no command", "", 2},
      {"missing book", "probe --book " + book_temp_path("none.bin"), 1},
      {"folder as book", "probe --book " + ::testing::TempDir(), 1},
      {"illegal probe move", "probe --book " + book + " --moves e2e5", 1},
  };
  for (const Case &c : cases) {
    const run_t result = run_tool(c.args);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_FALSE(result.err_lines.empty()) << c.what;
    EXPECT_EQ(book_file_read(book), before) << c.what;
  }
}
