// The opening book seen from a GUI: the real engine, a book file, and go commands.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/book_files.h"
#include "tests/support/engine_process.h"
#include "tests/support/move_text.h"

namespace {

using Lines = std::vector<std::string>;

constexpr uint64_t StartKey = 0x463B96181691FC9CULL;

// book_small.bin sits next to the engine binary when the build could make it.
std::string default_book_path() {
  const std::string binary = SALVEX_BINARY;
  return binary.substr(0, binary.rfind('/') + 1) + "book_small.bin";
}

// Starts an engine with the given option lines sent before the first isready.
void start(EngineProcess &engine, const Lines &options) {
  engine.send("uci");
  ASSERT_TRUE(engine.wait_for("uciok"));
  for (const std::string &line : options) engine.send(line);
  engine.send("isready");
  ASSERT_TRUE(engine.wait_for("readyok"));
}

// Sends a go and returns every line up to and including its bestmove line.
Lines go(EngineProcess &engine, const std::string &position, const std::string &go_line) {
  engine.send(position);
  engine.send(go_line);
  return engine.read_until("bestmove");
}

// A search prints "info depth" lines; the best-move report's own info lines do not count.
bool has_search_info(const Lines &lines) {
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string &l) { return l.rfind("info depth", 0) == 0; });
}

// The answer to a go played from the book: the report of a search of no nodes, then the move.
void expect_book_answer(const Lines &lines, const std::string &bestmove_prefix) {
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("info time ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" nodes 0 "), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "info hashfull 0");
  EXPECT_EQ(lines[2].rfind(bestmove_prefix, 0), 0u) << lines[2];
}

std::string book_option(const std::string &path) { return "setoption name BookFile value " + path; }

}  // namespace

TEST(BookProtocol, BookMoveIsPlayedAtOnceWithoutSearching) {
  EngineProcess engine;
  start(engine, {book_option(book_file_write("single.bin", {{StartKey, 0x031C, 1}}))});
  const Lines lines = go(engine, "position startpos", "go wtime 60000 btime 60000");
  ASSERT_NO_FATAL_FAILURE(expect_book_answer(lines, "bestmove e2e4"));
  EXPECT_EQ(lines.back(), "bestmove e2e4");  // a book move has no ponder move
  // Out of the book the engine searches.
  const Lines searched = go(engine, "position startpos moves e2e4", "go depth 2");
  EXPECT_TRUE(has_search_info(searched));
  ASSERT_FALSE(searched.empty());
  EXPECT_EQ(searched.back().rfind("bestmove ", 0), 0u);
}

TEST(BookProtocol, InfinitePonderAndOwnBookOffSkipTheBook) {
  const std::string book = book_file_write("skip.bin", {{StartKey, 0x031C, 1}});
  EngineProcess engine;
  start(engine, {book_option(book)});
  for (const char *go_line : {"go infinite", "go ponder wtime 60000 btime 60000"}) {
    engine.send("position startpos");
    engine.send(go_line);
    ASSERT_TRUE(engine.wait_for("info depth 2")) << go_line;
    engine.send("stop");
    EXPECT_TRUE(engine.wait_for("bestmove")) << go_line;
  }
  engine.send("setoption name OwnBook value false");
  EXPECT_TRUE(has_search_info(go(engine, "position startpos", "go depth 2")));

  // OwnBook off before the first isready, on after it: the book is opened at the next go.
  EngineProcess closed;
  start(closed, {book_option(book), "setoption name OwnBook value false"});
  closed.send("setoption name OwnBook value true");
  EXPECT_FALSE(has_search_info(go(closed, "position startpos", "go depth 2")));
}

// The book's keys cover the castling rights, not which rook they castle with: a Chess960
// position can share its key with a standard one, so the book is left out there.
TEST(BookProtocol, Chess960CastlingPositionsSkipTheBook) {
  const char *standard = "r2rk2r/pppppppp/8/8/8/8/PPPPPPPP/RR2K1RR w KQkq - 0 1";
  const char *chess960 = "r2rk2r/pppppppp/8/8/8/8/PPPPPPPP/RR2K1RR w KBkd - 0 1";
  const uint64_t key = board_of(standard).position_key;
  ASSERT_EQ(board_of(chess960).position_key, key);
  EngineProcess engine;
  start(engine, {book_option(book_file_write("same_key.bin", {{key, book_code("a2a3"), 1}}))});
  expect_book_answer(go(engine, std::string("position fen ") + standard, "go depth 2"),
                     "bestmove a2a3");
  EXPECT_TRUE(has_search_info(go(engine, std::string("position fen ") + chess960, "go depth 2")));
}

TEST(BookProtocol, BrokenBooksNeverStopTheEngine) {
  struct Case {
    const char *what;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"missing", book_temp_path("missing.bin")},
      {"empty", book_file_write("empty.bin", {})},
      {"shorter than an entry", book_file_write("short.bin", {}, 15)},
      {"truncated last entry", book_file_write("cut.bin", {{1, 0x031C, 1}}, 9)},
      {"unsorted",
       book_file_write("unsorted.bin", {{~0ULL, 0x031C, 1}, {StartKey, 0x0F3F, 1}, {3, 0, 1}})},
      {"illegal move", book_file_write("illegal.bin", {{StartKey, book_code("e2e5"), 9}})},
      {"weight 0", book_file_write("zero.bin", {{StartKey, 0x031C, 0}})},
      {"a folder", ::testing::TempDir()},
  };
  for (const Case &c : cases) {
    EngineProcess engine;
    start(engine, {book_option(c.path)});
    const Lines lines = go(engine, "position startpos", "go depth 1");
    EXPECT_TRUE(has_search_info(lines)) << c.what;
    ASSERT_FALSE(lines.empty()) << c.what;
    EXPECT_EQ(lines.back().rfind("bestmove ", 0), 0u) << c.what;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0) << c.what << ": " << engine.error_text();
  }
}

// The book file stays open while the engine runs. Whatever happens to the file then, a read
// that fails means "not in the book" and the engine searches.
TEST(BookProtocol, BookFileChangedWhileOpenNeverStopsTheEngine) {
  // 5000 keys spread over the key space with the start position among them: more than a read
  // buffer holds.
  std::vector<crafted_entry_t> entries;
  for (uint64_t i = 1; i < 5000; i++) entries.push_back({i * (~0ULL / 5000), book_code("a2a3"), 1});
  entries.push_back({StartKey, 0x031C, 1});
  std::sort(entries.begin(), entries.end(),
            [](const crafted_entry_t &a, const crafted_entry_t &b) { return a.key < b.key; });
  const auto start_index = std::find_if(entries.begin(), entries.end(),
                                        [](const auto &entry) { return entry.key == StartKey; }) -
                           entries.begin();
  std::vector<crafted_entry_t> bigger = entries;
  bigger.insert(bigger.begin(), entries.size(), crafted_entry_t{0, book_code("a2a3"), 1});
  const std::string other = book_file_write("other.bin", bigger);

  const off_t entry = 16;
  struct Case {
    const char *what;
    std::function<void(const std::string &)> change;
    bool searches;  // the change leaves no readable book move
  };
  const std::vector<Case> cases = {
      {"cut to 1000 bytes", [](const std::string &p) { ASSERT_EQ(truncate(p.c_str(), 1000), 0); },
       true},
      {"cut to nothing", [](const std::string &p) { ASSERT_EQ(truncate(p.c_str(), 0), 0); }, true},
      {"cut inside the start position's entry",
       [&](const std::string &p) { ASSERT_EQ(truncate(p.c_str(), start_index * entry + 8), 0); },
       true},
      {"rewritten in place, bigger",
       [&](const std::string &p) {
         std::ofstream(p, std::ios::binary | std::ios::trunc) << book_file_read(other);
       },
       true},
      {"deleted (the open file stays readable)",
       [](const std::string &p) { ASSERT_EQ(unlink(p.c_str()), 0); }, false},
      {"replaced by another file (the open one stays readable)",
       [&](const std::string &p) {
         const std::string copy = book_temp_path("copy.bin");
         std::ofstream(copy, std::ios::binary) << book_file_read(other);
         ASSERT_EQ(rename(copy.c_str(), p.c_str()), 0);
       },
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = book_file_write("changing.bin", entries);
    EngineProcess engine;
    start(engine, {book_option(path)});
    expect_book_answer(go(engine, "position startpos", "go depth 3"), "bestmove e2e4");
    c.change(path);
    const Lines lines = go(engine, "position startpos", "go depth 3");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("bestmove ", 0), 0u) << lines.back();
    if (c.searches) {
      EXPECT_TRUE(has_search_info(lines));
    } else {
      expect_book_answer(lines, "bestmove e2e4");
    }
    // Later positions, in the book or not, are answered too.
    const Lines after = go(engine, "position startpos moves e2e4", "go depth 2");
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back().rfind("bestmove ", 0), 0u) << after.back();
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0) << engine.error_text();
    EXPECT_EQ(engine.error_text(), "");
  }
}

TEST(BookProtocol, DefaultBookAnswersTheStartPosition) {
  if (book_file_read(default_book_path()).empty()) GTEST_SKIP() << "no default book was built";
  EngineProcess engine;
  start(engine, {book_option(default_book_path())});
  const Lines lines = go(engine, "position startpos", "go wtime 60000 btime 60000");
  ASSERT_NO_FATAL_FAILURE(expect_book_answer(lines, "bestmove "));
  const std::string move = lines.back().substr(9);
  const Lines openings = {"e2e4", "d2d4", "c2c4", "g1f3", "f2f4", "b2b3", "b1c3",
                          "d2d3", "g2g4", "b2b4", "g2g3", "g1h3", "a2a4", "e2e3",
                          "f2f3", "h2h3", "b1a3", "a2a3", "c2c3", "h2h4"};
  EXPECT_NE(std::find(openings.begin(), openings.end(), move), openings.end()) << lines.back();
  engine.send("setoption name OwnBook value false");
  EXPECT_TRUE(has_search_info(go(engine, "position startpos", "go depth 2")));
}

// A GUI's analysis (UCI_AnalyseMode) and a search restricted by searchmoves get a searched line
// with a score, never the bare book move; the book is still played once analysis ends.
TEST(BookProtocol, AnalysisAndSearchmovesSkipTheBook) {
  EngineProcess engine;
  start(engine, {book_option(book_file_write("analyse.bin", {{StartKey, 0x031C, 1}})),
                 "setoption name UCI_AnalyseMode value true"});
  const Lines analysed = go(engine, "position startpos", "go depth 3");
  EXPECT_TRUE(has_search_info(analysed));
  EXPECT_TRUE(std::any_of(analysed.begin(), analysed.end(), [](const std::string &l) {
    return l.rfind("info multipv 1 depth 3 ", 0) == 0 && l.find(" score cp ") != std::string::npos;
  }));
  engine.send("setoption name UCI_AnalyseMode value false");
  expect_book_answer(go(engine, "position startpos", "go depth 3"), "bestmove e2e4");
  const Lines restricted = go(engine, "position startpos", "go depth 3 searchmoves d2d4 e2e4");
  EXPECT_TRUE(has_search_info(restricted));
  ASSERT_FALSE(restricted.empty());
  EXPECT_EQ(restricted.back().rfind("bestmove ", 0), 0u);
  // Only illegal moves listed: no restriction, so the book answers as for a plain go.
  expect_book_answer(go(engine, "position startpos", "go depth 3 searchmoves e2e5"),
                     "bestmove e2e4");
}

// A book that cannot be opened is named once, when the engine initialises; a book that is off
// or opens says nothing.
TEST(BookProtocol, ABookThatCannotBeOpenedIsNamedOnce) {
  const std::string missing = book_temp_path("not-there.bin");
  const struct {
    Lines options;
    std::string notice;  // empty: none
  } cases[] = {
      {{book_option(missing)},
       "info string book file \"" + missing +
           "\" cannot be opened (No such file or directory); playing without a book"},
      {{book_option(::testing::TempDir())},
       "info string book file \"" + ::testing::TempDir() +
           "\" cannot be opened (not a regular file); playing without a book"},
      {{book_option(missing), "setoption name OwnBook value false"}, ""},
      {{book_option(book_file_write("fine.bin", {{StartKey, 0x031C, 1}}))}, ""},
  };
  for (const auto &c : cases) {
    EngineProcess engine;
    ASSERT_TRUE(engine.wait_for("Salvex"));
    for (const std::string &line : c.options) engine.send(line);
    engine.send("isready");
    engine.send("position startpos moves e2e4");
    engine.send("isready");
    Lines lines = engine.read_until("readyok");
    const Lines second = engine.read_until("readyok");
    lines.insert(lines.end(), second.begin(), second.end());
    Lines expected = {"readyok", "readyok"};
    if (!c.notice.empty()) expected.insert(expected.begin(), c.notice);
    EXPECT_EQ(lines, expected);
  }
}
