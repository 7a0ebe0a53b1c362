// The PGN reader fed bytes that no well-formed game file holds: it must finish every file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/pgn.h"

// Puts byte strings in front of the reader as in-memory files, so NUL bytes and exact lengths
// reach it unchanged. Two helpers drain the reader: this one uses the default bounds and keeps at
// most 100 games, so that endless games would still end the loop, while read_bounded takes the
// bounds and also hands back the error text. The tests go from damaged bytes through small bounds
// to a long game under the defaults.
static std::vector<pgn_game_t> read_all_games(const std::string &bytes) {
  std::FILE *file = fmemopen(const_cast<char *>(bytes.data()), bytes.size(), "rb");
  EXPECT_NE(file, nullptr);
  std::vector<pgn_game_t> games;
  pgn_reader_t reader;
  pgn_open(reader, file);
  pgn_game_t game;
  while (pgn_next_game(reader, game) && games.size() < 100) games.push_back(game);
  std::fclose(file);
  return games;
}

TEST(PgnUntrustedInput, NulByteInMoveTextStaysInItsTokenAndReadingEnds) {
  // The length is given because a plain literal would end at the first NUL, after 13 of the 27
  // bytes.
  const std::string bytes("1. d4 d5 2. b\0\0 c5 1/2-1/2\n", 27);
  const std::vector<pgn_game_t> games = read_all_games(bytes);
  ASSERT_EQ(games.size(), 1u);
  ASSERT_EQ(games[0].moves.size(), 4u);
  EXPECT_EQ(games[0].moves[2], std::string("b\0\0", 3));
  EXPECT_EQ(games[0].result, "1/2-1/2");
}

TEST(PgnUntrustedInput, FilesOfOnlyPunctuationOrNulBytesHoldNoGame) {
  const std::string files[] = {std::string(5, '\0'), "{}()[]$\";", "]]]\"\"\"))((",
                               std::string("$\0", 2)};
  // Up to one game passes; a reader that kept yielding games would come back with 100 and fail
  // here.
  for (const std::string &bytes : files) EXPECT_LE(read_all_games(bytes).size(), 1u);
}

namespace {

struct bounded_read_t {
  std::vector<pgn_game_t> games;
  std::string error;
};

// Has no cap on the number of games: the loop ends only when pgn_next_game returns false. The
// error is copied after that, since the reader is local and a bound may be broken in the last
// call.
bounded_read_t read_bounded(const std::string &bytes, const pgn_limits_t &limits) {
  std::FILE *file = fmemopen(const_cast<char *>(bytes.data()), bytes.size(), "rb");
  EXPECT_NE(file, nullptr);
  bounded_read_t read;
  pgn_reader_t reader;
  pgn_open(reader, file, limits);
  pgn_game_t game;
  while (pgn_next_game(reader, game)) read.games.push_back(game);
  read.error = reader.error;
  std::fclose(file);
  return read;
}

pgn_limits_t small_limits() {
  pgn_limits_t limits;
  limits.max_line = 40;
  limits.max_token = 8;
  limits.max_comment = 30;
  limits.max_moves = 4;
  limits.max_tags = 2;
  return limits;
}

}  // namespace

// Endless input (a device, a runaway file) must end: a line, a token or a comment longer than
// its bound stops the reading with an error naming the line; the games before it are kept and
// the game it cuts is not returned.
TEST(PgnUntrustedInput, OverlongLineTokenOrCommentStopsTheReading) {
  const std::string first_game = "1. e4 e5 *\n";
  const struct {
    const char *what;
    std::string bytes;
    const char *error;
  } cases[] = {
      {"token of NUL bytes", first_game + std::string(9, '\0'), "line 2: a token longer than 8"},
      {"long move token", first_game + "1. e4 abcdefghi *\n", "line 2: a token longer than 8"},
      {"long tag name", first_game + "[Eventfulness \"x\"]\n", "line 2: a token longer than 8"},
      {"long tag value", first_game + "[Event \"123456789\"]\n", "line 2: a token longer than 8"},
      {"unclosed comment", first_game + "{ a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\n",
       "line 16: a comment longer than 30 bytes"},
      {"long line", first_game + "\n" + std::string(41, ' '), "line 3: a line longer than 40"},
      {"long line comment", first_game + ";" + std::string(40, 'x') + "\n*",
       "line 2: a line longer than 40"},
  };
  for (const auto &c : cases) {
    const bounded_read_t read = read_bounded(c.bytes, small_limits());
    EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << c.what << ": " << read.error;
    ASSERT_EQ(read.games.size(), 1u) << c.what;
    EXPECT_EQ(read.games[0].moves, (std::vector<std::string>{"e4", "e5"})) << c.what;
  }
  // Exactly at the bounds is fine.
  const std::string comment_of_30 = "{xxxxxxxxxx\nxxxxxxxxxx\nxxxxxxx}";
  const bounded_read_t fits = read_bounded(
      "[Event \"12345678\"]\n1. abcdefgh " + comment_of_30 + " *\n" + std::string(40, ' '),
      small_limits());
  EXPECT_EQ(fits.error, "");
  ASSERT_EQ(fits.games.size(), 1u);
  EXPECT_EQ(fits.games[0].moves, std::vector<std::string>{"abcdefgh"});
}

TEST(PgnUntrustedInput, GamesKeepAtMostTheBoundedNumberOfMovesAndTags) {
  // Surplus tags and moves are dropped without an error, unlike overlong text: C, c3 and c6 go,
  // yet the result after them is still read. The second game keeps its d4, so the move count
  // starts again.
  const bounded_read_t read = read_bounded(
      "[A \"1\"]\n[B \"2\"]\n[C \"3\"]\n1. a3 a6 2. b3 b6 3. c3 c6 1-0\n1. d4 *\n", small_limits());
  EXPECT_EQ(read.error, "");
  ASSERT_EQ(read.games.size(), 2u);
  EXPECT_EQ(read.games[0].tags.size(), 2u);
  EXPECT_EQ(read.games[0].moves, (std::vector<std::string>{"a3", "a6", "b3", "b6"}));
  EXPECT_EQ(read.games[0].result, "1-0");
  EXPECT_EQ(read.games[1].moves, std::vector<std::string>{"d4"});
}

// The default bounds leave room for what real files hold: a whole game on one long line, long
// comments, long tag values.
TEST(PgnUntrustedInput, DefaultBoundsReadLongRealisticGames) {
  std::string line = "[Event \"" + std::string(1000, 'e') + "\"]\n";
  // Four moves and a 100-byte comment make 119 bytes a round, so the line holds 12000 moves in
  // about 357000 bytes.
  for (int i = 0; i < 3000; i++) line += "Nf3 Nf6 Ng1 Ng8 {" + std::string(100, 'c') + "} ";
  line += "1/2-1/2\n";
  const bounded_read_t read = read_bounded(line, pgn_limits_t{});
  EXPECT_EQ(read.error, "");
  ASSERT_EQ(read.games.size(), 1u);
  EXPECT_EQ(read.games[0].moves.size(), 12000u);
  EXPECT_EQ(read.games[0].result, "1/2-1/2");
}
