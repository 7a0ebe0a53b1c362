/*
 * Writes small book files, opens them through the real reader and checks which move it gives for a
 * position. Most tests go through the fixture's probe, which reopens the book each time and leaves
 * its position on the shared board. Tests that change a file under an open book call book_open
 * themselves, because a new opening would take a new entry count. The cases cover key lookup,
 * weighted choice, matching against legal moves, and files that are short, huge, unsorted, missing
 * or not regular.
 */
#include "interface/book.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "movegen/move_legal.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/list.h"
#include "position/move.h"
#include "tests/support/book_files.h"
#include "tests/support/tables.h"

namespace {

// The key is written out, not computed, so a change to how position keys are formed makes the
// start-position lookups fail here.
constexpr uint64_t StartKey = 0x463B96181691FC9CULL;
constexpr uint64_t AfterE4Key = 0x823C9B50FD114196ULL;  // top bit set
const char *const AfterE4Fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
const char *const CastleFen = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
// The pawn on e7 has four promotions with the same two squares, so the case shows which one a book
// entry stands for.
const char *const PromoteFen = "8/4P3/8/8/8/8/k7/7K w - - 0 1";

// The book and board are shared by the helper and the test bodies. A fresh book_t has no
// descriptor, so closing it before its first use is harmless.
class BookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tables_init();
    book_close(&book);
  }
  void TearDown() override { book_close(&book); }

  // Opens the book and asks it for a move in the position.
  int probe(const std::string &path, const char *fen) {
    // The reason for a failed opening is ignored: it leaves no book, and book_move then answers
    // NoMove. Opening closes the book before it, so a test can probe in a loop without running out
    // of descriptors.
    book_open(&book, path.c_str());
    board_from_fen(&board, fen);
    return book_move(&book, &board);
  }

  book_t book;
  board_t board;
};

std::string text(int move) {
  if (move == NoMove) return "none";
  char buffer[8];
  move_to_string(move, buffer, sizeof buffer);
  return buffer;
}

// Gives the key for positions whose key is not written out above.
uint64_t key_of(const char *fen) {
  board_t board;
  board_from_fen(&board, fen);
  return board.position_key;
}

struct CraftedCase {
  const char *what;
  const char *fen;
  std::vector<crafted_entry_t> entries;
  const char *expected;  // UCI text or "none"
};

}  // namespace

TEST_F(BookTest, CraftedBooksGiveTheExpectedMove) {
  const uint64_t castle = key_of(CastleFen);
  const uint64_t promote = key_of(PromoteFen);
  // Move code 0x031C is origin 12 and destination 28 (12 * 64 + 28 = 796), which is e2e4. A weight
  // of 0 is never drawn, since the draw must be below the weight, and code 0 equals NoMove. Read
  // as a signed number, the key after e2e4 would be negative and sort before 1, so that case needs
  // an unsigned comparison.
  const std::vector<CraftedCase> cases = {
      {"single start-position entry", StartFen, {{StartKey, 0x031C, 1}}, "e2e4"},
      {"castling coded as the king's two-square move",
       CastleFen,
       {{castle, book_code("e1g1"), 1}},
       "e1g1"},
      {"castling coded as the king taking its rook",
       CastleFen,
       {{castle, book_code("e1h1"), 1}},
       "none"},
      {"promotion without promotion bits", PromoteFen, {{promote, book_code("e7e8"), 1}}, "e7e8q"},
      {"promotion bits say knight",
       PromoteFen,
       {{promote, uint16_t(book_code("e7e8") | 0x1000), 1}},
       "e7e8q"},
      {"all high bits set",
       PromoteFen,
       {{promote, uint16_t(book_code("e7e8") | 0xF000), 1}},
       "e7e8q"},
      {"all keys above", StartFen, {{StartKey + 1, 0x031C, 1}, {~0ULL, 0x031C, 1}}, "none"},
      {"all keys below", StartFen, {{1, 0x031C, 1}, {StartKey - 1, 0x031C, 1}}, "none"},
      {"only weight 0",
       StartFen,
       {{StartKey, 0x031C, 0}, {StartKey, book_code("d2d4"), 0}},
       "none"},
      {"move not legal here", StartFen, {{StartKey, book_code("e2e5"), 5}}, "none"},
      {"move code 0", StartFen, {{StartKey, 0, 5}}, "none"},
      {"keys compared as unsigned 64-bit numbers",
       AfterE4Fen,
       {{1, 0x031C, 1},
        {0x7000000000000000ULL, 0x031C, 1},
        {AfterE4Key, book_code("e7e5"), 1},
        {0xF000000000000000ULL, 0x031C, 1}},
       "e7e5"},
  };
  for (const CraftedCase &c : cases) {
    EXPECT_EQ(text(probe(book_file_write("crafted.bin", c.entries), c.fen)), c.expected) << c.what;
  }
}

// The book entry holds squares only. The castling mark must come from the legal move that was
// matched, which the text "e1g1" alone would not show.
TEST_F(BookTest, CastlingEntryPlaysTheCastlingMove) {
  const int move =
      probe(book_file_write("castle.bin", {{key_of(CastleFen), book_code("e1g1"), 1}}), CastleFen);
  EXPECT_TRUE(move_is_castle(move));
}

TEST_F(BookTest, FindsTheKeyAnywhereInALargeBook) {
  // 1000 distinct keys, sorted; the start position's key is planted at several places.
  for (int planted : {0, 1, 500, 998, 999}) {
    std::vector<crafted_entry_t> entries;
    for (int i = 0; i < 1000; i++) {
      // Neighbouring keys differ by 0x100000001, which changes both halves of the key and keeps
      // the order ascending. With planted at 500, entry 0 lies 500 steps below the start key and
      // entry 999 lies 499 steps above it. Places 0 and 999 test both ends of the binary search.
      const uint64_t key = i == planted  ? StartKey
                           : i < planted ? StartKey - uint64_t(planted - i) * 0x100000001ULL
                                         : StartKey + uint64_t(i - planted) * 0x100000001ULL;
      // Both moves are legal at the start, so an answer from a neighbouring entry would show as
      // a2a3 and not as "none".
      entries.push_back({key, book_code(i == planted ? "g1f3" : "a2a3"), 1});
    }
    EXPECT_EQ(text(probe(book_file_write("large.bin", entries), StartFen)), "g1f3") << planted;
  }
}

// The first entry is always taken at a running sum of 1. The second raises the sum to 4 and
// replaces it when the draw is below 3, so e2e4 should come up in about 3000 of 4000 probes. The
// tolerance of 0.4 is between three and four standard deviations of the ratio.
TEST_F(BookTest, ChoosesInProportionToWeight) {
  const std::string path =
      book_file_write("weights.bin", {{StartKey, book_code("d2d4"), 1}, {StartKey, 0x031C, 3}});
  std::srand(12345);
  int e4 = 0, d4 = 0;
  for (int i = 0; i < 4000; i++) {
    const std::string move = text(probe(path, StartFen));
    e4 += move == "e2e4";
    d4 += move == "d2d4";
  }
  // Every probe must give one of the two book moves; a single "none" would break the sum.
  EXPECT_EQ(e4 + d4, 4000);
  EXPECT_NEAR(double(e4) / d4, 3.0, 0.4);
}

TEST_F(BookTest, WeightSumBeyondThirtyOneBitsStaysFair) {
  // 33000 entries of the largest weight sum to more than 2^31: the running sum must not
  // wrap, or the last entry would win every draw.
  std::vector<crafted_entry_t> entries(33000, crafted_entry_t{StartKey, book_code("a2a3"), 65535});
  // The sum passes INT_MAX at the 32769th entry, where the draw changes to its wider form. This
  // last entry should win about one draw in 33001, so five draws in a row giving a2a3 is what a
  // fair choice looks like.
  entries.push_back({StartKey, 0x031C, 65535});
  const std::string path = book_file_write("heavy.bin", entries);
  std::srand(7);
  for (int i = 0; i < 5; i++) EXPECT_EQ(text(probe(path, StartFen)), "a2a3");
}

TEST_F(BookTest, ShortFilesHoldOnlyWholeEntries) {
  struct SizeCase {
    const char *what;
    std::vector<crafted_entry_t> entries;
    int extra_bytes;
    int64_t count;
    const char *expected;
  };
  // The count is the file size divided by 16, rounded down: 40 bytes give 2 entries, and 16 + 12 =
  // 28 bytes give 1.
  const std::vector<SizeCase> cases = {
      {"empty file", {}, 0, 0, "none"},
      {"15 bytes", {}, 15, 0, "none"},
      {"40 bytes: two entries and 8 ignored bytes",
       {{1, 0x031C, 1}, {StartKey, 0x031C, 1}},
       8,
       2,
       "e2e4"},
      {"entry cut short is ignored", {{1, 0x031C, 1}}, 12, 1, "none"},
  };
  for (const SizeCase &c : cases) {
    const std::string path = book_file_write("short.bin", c.entries, c.extra_bytes);
    EXPECT_EQ(text(probe(path, StartFen)), c.expected) << c.what;
    EXPECT_EQ(book_size(&book), c.count) << c.what;
  }
}

// The entry count is taken at opening: entries the file no longer holds read as nothing.
TEST_F(BookTest, EntriesCutFromTheOpenFileReadAsNoEntry) {
  const std::string path = book_file_write(
      "cut_open.bin", {{1, 0x031C, 1}, {StartKey, book_code("d2d4"), 1}, {StartKey, 0x031C, 1}});
  // The book is opened here and not through probe, which would open it again after the cut and
  // count only the entries still there.
  book_open(&book, path.c_str());
  ASSERT_EQ(book_size(&book), 3);
  // Of 48 bytes 40 remain, so entry 2 keeps its first 8 bytes, exactly its key. The key must still
  // read as 0 below, because nothing is decoded until all 16 bytes are there.
  ASSERT_EQ(truncate(path.c_str(), 2 * BookEntrySize + 8), 0);
  book_entry_t entry;
  EXPECT_TRUE(read_entry(&book, &entry, 1));
  EXPECT_EQ(entry.key, StartKey);
  EXPECT_FALSE(read_entry(&book, &entry, 2));  // cut in the middle
  EXPECT_EQ(entry.key, 0u);
  EXPECT_FALSE(read_entry(&book, &entry, 3));  // never in the book
  EXPECT_FALSE(read_entry(&book, &entry, -1));
  board_from_fen(&board, StartFen);
  EXPECT_EQ(book_move(&book, &board), NoMove);  // one entry of the key is unreadable
  // The book still counts three entries, so the search starts with entry 1 and its first read
  // fails. That must end as "not found", not as a comparison with a zeroed key.
  ASSERT_EQ(truncate(path.c_str(), 0), 0);
  EXPECT_EQ(book_find(&book, StartKey), -1);
  EXPECT_EQ(book_move(&book, &board), NoMove);
  EXPECT_FALSE(read_entry(&book, &entry, 0));
}

TEST_F(BookTest, MissingOrNonRegularFileMeansNoBook) {
  const std::string fifo = book_temp_path("fifo.bin");  // opening it would block
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // The three paths fail at different steps: the absent file at open, the folder and the FIFO at
  // the check for a regular file. The FIFO has no writer, so the test would hang here if the
  // reader opened it in blocking mode.
  for (const std::string &path : {book_temp_path("absent.bin"), ::testing::TempDir(), fifo}) {
    EXPECT_EQ(text(probe(path, StartFen)), "none") << path;
    EXPECT_EQ(book_size(&book), 0) << path;
  }
  unlink(fifo.c_str());
  book_close(&book);
  board_from_fen(&board, StartFen);
  EXPECT_EQ(book_move(&book, &board), NoMove);  // never opened at all
}

// The binary search relies on sorted keys, so in such a file it may miss an entry or stop at an
// unexpected one. What must hold is that the answer is NoMove or comes from the list of legal
// moves.
TEST_F(BookTest, UnsortedBookNeverGivesAnIllegalMove) {
  const std::string path = book_file_write("unsorted.bin", {{~0ULL, 0x031C, 1},
                                                            {StartKey, book_code("e2e5"), 1},
                                                            {StartKey, 0x031C, 1},
                                                            {2, book_code("h7h8"), 9},
                                                            {StartKey, book_code("g1f3"), 1},
                                                            {1, 0, 1}});
  for (int i = 0; i < 50; i++) {
    const int move = probe(path, StartFen);
    list_t legal;
    // The board is the one probe has just set up, so the list belongs to the position that was
    // asked about.
    gen_legal_moves(&legal, &board);
    EXPECT_TRUE(move == NoMove || list_contain(&legal, move));
  }
}

TEST_F(BookTest, ReadsEntriesBeyondTwoGigabytes) {
  // A sparse file of 2^27 + 1 entries: zero keys, then the start position's entry at
  // byte offset 2^31, where a 32-bit offset would wrap.
  const off_t last = off_t(1) << 31;
  const std::string path = book_temp_path("huge.bin");
  const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  ASSERT_NE(fd, -1);
  // The bytes are the start key, move 0x031C and weight 1, high byte first. The last four are not
  // listed and are therefore zero.
  const unsigned char entry[16] = {0x46, 0x3B, 0x96, 0x18, 0x16, 0x91,
                                   0xFC, 0x9C, 0x03, 0x1C, 0,    1};
  // Extending the file leaves a hole that reads as zeros, so all earlier keys are 0 and the book
  // is sorted. A short write counts as a failure too.
  const bool written = ftruncate(fd, last) == 0 && pwrite(fd, entry, 16, last) == 16;
  close(fd);
  if (!written) {
    unlink(path.c_str());
    // A file system that refuses a file of this size skips the test, since that says nothing about
    // the reader.
    GTEST_SKIP() << "no room for a sparse 2 GiB file";
  }
  EXPECT_EQ(text(probe(path, StartFen)), "e2e4");
  EXPECT_EQ(book_size(&book), (int64_t(1) << 27) + 1);
  book_close(&book);
  unlink(path.c_str());
}

TEST_F(BookTest, FileShrinkingUnderTheReaderMeansNoBookMove) {
  // The last of 1024 entries is cut short after the book was opened; the lookup of the
  // start position has to read it.
  std::vector<crafted_entry_t> entries(1023, crafted_entry_t{1, 0x031C, 1});
  entries.push_back({StartKey, 0x031C, 1});
  const std::string path = book_file_write("shrinking.bin", entries);
  book_open(&book, path.c_str());
  // Entry 1023 begins at byte 16368 and keeps 4 of its bytes. Every midpoint read before it
  // succeeds with key 1 and moves the search upwards, so the failing read is the final one, after
  // the loop has settled on the last entry.
  ASSERT_EQ(truncate(path.c_str(), 1023 * 16 + 4), 0);
  board_from_fen(&board, StartFen);
  EXPECT_EQ(book_move(&book, &board), NoMove);
}
