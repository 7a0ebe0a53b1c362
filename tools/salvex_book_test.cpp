// The salvex-book program run as a user runs it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/book_files.h"
#include "tests/support/perft_data.h"

namespace {

// What one run left behind. The status is -1 when the shell did not exit normally; standard error
// is split into lines so that tests can count the messages.
struct run_t {
  int status;
  std::string out;
  std::vector<std::string> err_lines;
};

// Runs the tool with the arguments; prefix goes before it on the shell line (limits).
run_t run_tool(const std::string &args, const std::string &prefix = "") {
  const std::string out = book_temp_path("stdout.txt");
  const std::string err = book_temp_path("stderr.txt");
  const std::string command =
      prefix + std::string(SALVEX_BOOK_TOOL) + " " + args + " >" + out + " 2>" + err;
  // The shell splits this line, so args may hold several arguments or redirections, and paths in
  // it must be free of blanks and shell characters.
  const int raw = std::system(command.c_str());
  run_t result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, book_file_read(out), {}};
  std::istringstream lines(book_file_read(err));
  for (std::string line; std::getline(lines, line);) result.err_lines.push_back(line);
  return result;
}

std::string write_text(const std::string &name, const std::string &text) {
  const std::string path = book_temp_path(name);
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // tool run opens it.
  std::ofstream(path) << text;
  return path;
}

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// Games one and three are good; two and four start with legal moves and break later, which shows
// whether a skipped game leaves anything in the book.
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
  // Game one gives 4 half-moves and game three gives 2, which makes the 6 positions. No two of
  // them share both position and move, so there are 6 entries too. Counting the legal openings of
  // games two and four would raise the first number.
  EXPECT_TRUE(contains(make.out, "read 4 games (2 skipped) and 6 positions; wrote 6 entries"))
      << make.out;
}

TEST(BookTool, ProbeListsTheBooksMovesWithWeightsAndShares) {
  const std::string book = book_temp_path("probe.bin");
  ASSERT_EQ(run_tool("make --out " + book + " " + write_text("probe.pgn", Games)).status, 0);
  const run_t start = run_tool("probe --book " + book);
  EXPECT_EQ(start.status, 0);
  EXPECT_TRUE(contains(start.out, "key 463b96181691fc9c")) << start.out;
  // A share is the weight over the sum for the position: 3 / (3 + 2) is 60.00% and 2 / 5 is
  // 40.00%.
  EXPECT_TRUE(contains(start.out, "e2e4   weight     3  60.00%")) << start.out;
  EXPECT_TRUE(contains(start.out, "d2d4   weight     2  40.00%")) << start.out;
  // Game two also reaches this position, but it was skipped for its illegal Ke3, so Nf3 holds the
  // full share.
  const run_t reply = run_tool("probe --book " + book + " --moves e2e4 e7e5");
  EXPECT_TRUE(contains(reply.out, "g1f3   weight     3 100.00%")) << reply.out;
  // The FEN is not quoted, so the tool receives its six fields as separate arguments. It is the
  // position after 1. d4, where game three answers d5.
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
  // Status 2 goes with a command line that cannot be carried out as written, 1 with a run that
  // fails on its files, games or moves. The missing input comes after a good one, so having read a
  // usable game must not be enough to replace the book.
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

// A run that would write a book without entries writes nothing: the old book stays.
TEST(BookTool, RunsThatWouldWriteNoEntryKeepTheOldBook) {
  const std::string book = book_file_write("kept.bin", {{1, 0x031C, 1}});
  const std::string before = book_file_read(book);
  // The reader returns a game for a bare tag section with a result and even for a lone "*", so the
  // first two cases do hold games, only without moves. In the last, each first move occurs in one
  // game, below the minimum of 2.
  const struct {
    const char *what;
    std::string args;
  } cases[] = {
      {"a game without moves", write_text("nomoves.pgn", "[Event \"x\"]\n\n*\n")},
      {"only a result", write_text("result.pgn", "*\n")},
      {"--min-games above every move",
       "--min-games 2 " + write_text("once.pgn", "1. e4 e5 *\n1. d4 d5 *\n")},
  };
  for (const auto &c : cases) {
    const run_t result = run_tool("make --out " + book + " " + c.args);
    EXPECT_EQ(result.status, 1) << c.what;
    ASSERT_EQ(result.err_lines.size(), 1u) << c.what;
    EXPECT_TRUE(contains(result.err_lines[0], "no move enters the book") &&
                contains(result.err_lines[0], book + " is not written"))
        << c.what << ": " << result.err_lines[0];
    EXPECT_EQ(book_file_read(book), before) << c.what;
  }
}

// The book is renamed over the output, so an output that is not a regular file, or that is
// one of the inputs, is refused before anything is read; it stays as it was.
TEST(BookTool, OutputThatIsNoRegularFileOrAnInputIsRefused) {
  const std::string games = "1. e4 e5 *\n";
  const std::string pgn = write_text("input.pgn", games);
  const std::string hard_link = book_temp_path("hard.pgn");
  // link, symlink, mkfifo and mkdir all fail on a name that exists, so these paths must be unused
  // when the test starts.
  ASSERT_EQ(link(pgn.c_str(), hard_link.c_str()), 0);
  const std::string soft_link = book_temp_path("soft.pgn");
  ASSERT_EQ(symlink(pgn.c_str(), soft_link.c_str()), 0);
  const std::string fifo = book_temp_path("out.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string folder = book_temp_path("folder");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // A device of our own when we may make one (as root); otherwise /dev/null, which a user
  // without root cannot replace even if the refusal failed.
  std::string device = book_temp_path("null.dev");
  // When root cannot make a device, the name becomes empty and the case is left out, since root
  // could really replace /dev/null.
  if (mknod(device.c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0) {
    device = geteuid() == 0 ? "" : "/dev/null";
  }
  struct Case {
    const char *what;
    std::string out;
    std::string input;
    const char *reason;
    mode_t type;  // what the output must still be
  };
  std::vector<Case> cases = {
      {"a FIFO", fifo, pgn, "is not a regular file", S_IFIFO},
      {"a folder", folder, pgn, "is not a regular file", S_IFDIR},
      {"the input itself", pgn, pgn, "is also the input", S_IFREG},
      {"a hard link to the input", hard_link, pgn, "is also the input", S_IFREG},
      {"a symbolic link to the input", soft_link, pgn, "is also the input", S_IFLNK},
      {"the input through a symbolic link", pgn, soft_link, "is also the input", S_IFREG},
  };
  if (!device.empty()) cases.push_back({"a device", device, pgn, "is not a regular file", S_IFCHR});
  for (const Case &c : cases) {
    const run_t result = run_tool("make --out " + c.out + " " + c.input);
    EXPECT_EQ(result.status, 1) << c.what;
    ASSERT_EQ(result.err_lines.size(), 1u) << c.what;
    EXPECT_TRUE(contains(result.err_lines[0], c.out) && contains(result.err_lines[0], c.reason))
        << c.what << ": " << result.err_lines[0];
    // lstat looks at the name itself. With stat, the symbolic link would show up as the regular
    // file it points to, and a replaced link would go unnoticed.
    struct stat info;
    ASSERT_EQ(lstat(c.out.c_str(), &info), 0) << c.what;
    EXPECT_EQ(info.st_mode & S_IFMT, c.type) << c.what;
    if (c.type == S_IFCHR) {
      EXPECT_EQ(info.st_rdev, makedev(1, 3)) << c.what;
    }
    // Every case reads these games, directly or through a link, so the input must survive
    // whichever name was the output.
    EXPECT_EQ(book_file_read(pgn), games) << c.what;
  }
  // Skipping comes last, so the other cases have been checked by then and only the missing device
  // is reported.
  if (device.empty()) GTEST_SKIP() << "no device to try: running as root without mknod";
}

// Through a symbolic link to an old book the new book replaces the link; the old book stays.
TEST(BookTool, OutputThroughASymbolicLinkReplacesTheLink) {
  const std::string old_book = book_file_write("linked.bin", {{1, 0x031C, 1}});
  const std::string before = book_file_read(old_book);
  const std::string link_path = book_temp_path("link.bin");
  ASSERT_EQ(symlink(old_book.c_str(), link_path.c_str()), 0);
  ASSERT_EQ(run_tool("make --out " + link_path + " " + write_text("l.pgn", "1. e4 *")).status, 0);
  struct stat info;
  // Again lstat: stat would follow a link left in place and report a regular file as well.
  ASSERT_EQ(lstat(link_path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_size, 16);  // the one entry of the new book
  EXPECT_EQ(book_file_read(old_book), before);
}

// Endless input ends at the first bound it passes, at once and in little memory. The run is
// held to a memory limit and a time limit so that a failure cannot take the machine with it.
TEST(BookTool, EndlessInputEndsWithAMessage) {
  const std::string book = book_file_write("endless.bin", {{1, 0x031C, 1}});
  const std::string before = book_file_read(book);
  // The sanitizer reserves far more address space than it uses, so a ulimit -v would stop it at
  // the start; its own limit on resident memory is used instead. ulimit counts in kilobytes, so
  // 1048576 is 1 GiB, and it holds for the rest of the shell line.
  const std::string limits = perft_under_sanitizer()
                                 ? "ASAN_OPTIONS=hard_rss_limit_mb=1024 timeout 60 "
                                 : "ulimit -v 1048576; timeout 60 ";
  // /dev/zero yields NUL bytes without a line end. The reader takes NUL as a token character, so
  // the token bound (4096 by default) is passed long before the line bound of 1048576.
  const run_t result = run_tool("make --out " + book + " /dev/zero", limits);
  EXPECT_EQ(result.status, 1);
  ASSERT_EQ(result.err_lines.size(), 1u);
  EXPECT_TRUE(contains(result.err_lines[0], "/dev/zero: line 1: a token longer than"))
      << result.err_lines[0];
  EXPECT_EQ(book_file_read(book), before);
  struct rusage usage;
  // For children, ru_maxrss is the peak of the largest one waited for, not a sum, and it includes
  // runs made by earlier tests in this process. The bound of 524288 kilobytes is half the limit
  // set above.
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 512 * 1024) << "kilobytes at most";
}
