// The book options seen from a GUI that sends isready before its stored options: a changed
// BookFile or OwnBook counts from the next isready or go; and engines started together draw
// their book moves independently.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/book_files.h"
#include "tests/support/engine_process.h"
#include "tests/support/uci_search.h"

namespace {

using Lines = std::vector<std::string>;

constexpr uint64_t StartKey = 0x463B96181691FC9CULL;

std::string book_option(const std::string &path) { return "setoption name BookFile value " + path; }

// An engine past its first isready (the book is opened then), as a GUI starts it.
std::unique_ptr<EngineProcess> started_engine(const Lines &before_first_isready = {}) {
  auto engine = std::make_unique<EngineProcess>();
  engine->send("uci");
  engine->wait_for("uciok");
  for (const std::string &line : before_first_isready) engine->send(line);
  sync(*engine);
  engine->send("ucinewgame");
  sync(*engine);
  return engine;
}

int count_book_notices(const Lines &lines) {
  int count = 0;
  for (const std::string &line : lines) count += line.rfind("info string book file ", 0) == 0;
  return count;
}

struct late_case_t {
  const char *name;
  Lines before_first_isready;
  bool sync_after;  // an isready between the options and the go
};

class LateBookOption : public ::testing::TestWithParam<late_case_t> {};

}  // namespace

// The book holds one start move no search would choose, so its answer shows where it came from.
TEST_P(LateBookOption, TakesEffectAtTheNextIsreadyOrGo) {
  const late_case_t &c = GetParam();
  const std::string book = book_file_write("late.bin", {{StartKey, book_code("a2a3"), 1}});
  auto engine = started_engine(c.before_first_isready);
  engine->send(book_option(book));
  engine->send("setoption name OwnBook value true");
  if (c.sync_after) {
    EXPECT_EQ(count_book_notices(sync(*engine)), 0);
  }
  engine->send("position startpos");
  const SearchOutput out = run_go(*engine, "go movetime 1000");
  ASSERT_TRUE(out.answered);
  EXPECT_EQ(out.lines.back(), "bestmove a2a3");
  EXPECT_EQ(count_prefix(out.lines, "info depth"), 0) << "searched instead of playing the book";
}

INSTANTIATE_TEST_SUITE_P(
    Options, LateBookOption,
    ::testing::Values(
        late_case_t{"BookFileThenIsready", {}, true}, late_case_t{"BookFileThenGo", {}, false},
        late_case_t{"OwnBookOnThenIsready", {"setoption name OwnBook value false"}, true},
        late_case_t{"OwnBookOnThenGo", {"setoption name OwnBook value false"}, false}),
    [](const auto &p) { return std::string(p.param.name); });

// A book file set after the first isready that cannot be opened is named once, and the engine
// searches; a readable book set after it is then used.
TEST(LateBookOption, UnreadableFileIsNamedOnceThenABookCanStillBeSet) {
  auto engine = started_engine();
  engine->send(book_option("/nonexistent/salvex/late.bin"));
  Lines lines = sync(*engine);
  const SearchOutput searched = run_go(*engine, "go depth 1");
  lines.insert(lines.end(), searched.lines.begin(), searched.lines.end());
  const Lines again = sync(*engine);
  lines.insert(lines.end(), again.begin(), again.end());
  EXPECT_EQ(count_book_notices(lines), 1);
  ASSERT_TRUE(searched.answered);
  EXPECT_GT(count_prefix(searched.lines, "info depth"), 0);

  engine->send(book_option(book_file_write("after.bin", {{StartKey, book_code("h2h3"), 1}})));
  engine->send("position startpos");
  const SearchOutput out = run_go(*engine, "go wtime 60000 btime 60000");
  ASSERT_TRUE(out.answered);
  EXPECT_EQ(out.lines.back(), "bestmove h2h3");
}

// Four engines started at the same moment each draw twelve book moves from a start position with
// four moves of equal weight. Seeded alike they would draw alike; drawing independently, two of
// them repeat each other's twelve draws with a chance of 4^-12 per pair.
TEST(BookDraw, EnginesStartedTogetherDrawIndependently) {
  const std::string book = book_file_write("four.bin", {{StartKey, book_code("e2e4"), 1},
                                                        {StartKey, book_code("d2d4"), 1},
                                                        {StartKey, book_code("c2c4"), 1},
                                                        {StartKey, book_code("g1f3"), 1}});
  std::vector<std::unique_ptr<EngineProcess>> engines;
  for (int i = 0; i < 4; i++) engines.push_back(std::make_unique<EngineProcess>());
  std::set<std::string> draws;
  for (auto &engine : engines) {
    engine->send(book_option(book));
    sync(*engine);
    std::string sequence;
    for (int i = 0; i < 12; i++) {
      engine->send("position startpos");
      const SearchOutput out = run_go(*engine, "go wtime 60000 btime 60000");
      ASSERT_TRUE(out.answered);
      ASSERT_EQ(count_prefix(out.lines, "info depth"), 0) << "not a book answer";
      sequence += out.best.move + " ";
    }
    draws.insert(sequence);
  }
  EXPECT_EQ(draws.size(), engines.size()) << "engines started together drew the same book moves";
}
