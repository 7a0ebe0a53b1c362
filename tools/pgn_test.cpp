/*
 * Feeds PGN texts from memory through the reader and checks the games that come out. One helper
 * opens a stream over a text and collects games until the reader reports no more; another flattens
 * a move list so that one string comparison covers it. A table of one-game texts exercises the
 * move text syntax, and the other tests check where games split and which inputs hold none.
 */
#include "tools/pgn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<pgn_game_t> read_games(const std::string &text) {
  // The stream reads from text's own buffer, so text must outlive it. Mode "r" never writes there,
  // which is why const can be cast away.
  std::FILE *file = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
  EXPECT_NE(file, nullptr);
  std::vector<pgn_game_t> games;
  pgn_reader_t reader;
  pgn_open(reader, file);
  pgn_game_t game;
  while (pgn_next_game(reader, game)) games.push_back(game);
  std::fclose(file);
  return games;
}

std::string joined(const std::vector<std::string> &moves) {
  std::string text;
  // The space goes before a move, not after it, so {"e4", "e5"} gives "e4 e5" without a trailing
  // blank.
  for (const std::string &move : moves) text += (text.empty() ? "" : " ") + move;
  return text;
}

struct MoveTextCase {
  const char *what;
  const char *pgn;
  const char *moves;   // expected main line
  const char *result;  // expected result
};

// Each text must hold exactly one game. Suffixes glued to a move stay ("Nf3!"), while "2...Nc6"
// loses its number and dots and gives "Nc6".
const MoveTextCase MoveTextCases[] = {
    {"plain game", "[Event \"x\"]\n\n1. e4 e5 2. Nf3 1-0\n", "e4 e5 Nf3", "1-0"},
    {"brace and line comments", "1. e4 {best by test} e5 ; a reply\n2. Nf3 *", "e4 e5 Nf3", "*"},
    {"nested variations", "1. e4 (1. d4 d5 (1... Nf6)) e5 2. Nf3 0-1", "e4 e5 Nf3", "0-1"},
    {"NAGs and suffix annotations", "1. e4 $1 e5 !? 2. Nf3! Nc6?? 1/2-1/2", "e4 e5 Nf3! Nc6??",
     "1/2-1/2"},
    {"move numbers glued or black continuation", "1.e4 e5 2.Nf3 2...Nc6 3. Bb5",
     "e4 e5 Nf3 Nc6 Bb5", "*"},
    {"escape line in the first column", "%ignored line 1. d4\n1. e4 *", "e4", "*"},
    {"result only from the tag", "[Result \"0-1\"]\n1. f3 e5 2. g4 Qh4# *", "f3 e5 g4 Qh4#", "0-1"},
    {"null move token kept so its game is rejected", "1. e4 -- 2. d4 *", "e4 -- d4", "*"},
    {"unterminated comment runs to the end", "1. e4 { never closed e5", "e4", "*"},
    {"byte order mark before the first game", "\xEF\xBB\xBF[Event \"x\"]\n1. d4 *", "d4", "*"},
    {"carriage returns", "[Event \"x\"]\r\n\r\n1. e4 e5\r\n2. Nf3 *\r\n", "e4 e5 Nf3", "*"},
};

}  // namespace

TEST(PgnReader, ReadsMainLineAndResult) {
  for (const MoveTextCase &c : MoveTextCases) {
    std::vector<pgn_game_t> games = read_games(c.pgn);
    // An assertion that ends the test, because games[0] is read next.
    ASSERT_EQ(games.size(), 1u) << c.what;
    EXPECT_EQ(joined(games[0].moves), c.moves) << c.what;
    EXPECT_EQ(games[0].result, c.result) << c.what;
  }
}

TEST(PgnReader, SeparatesGamesWithAndWithoutTagsOrResults) {
  const std::string text =
      "{file comment before any game}\n"
      "[Event \"first\"]\n[White \"A \\\"quoted\\\" name\"]\n\n1. e4 e5 *\n\n"
      "1. d4 d5 1-0\n"                                  // no tags
      "[Event \"third\"]\n1. c4\n"                      // no result: ends at the next tag section
      "[Event \"fourth\"]\n[Result \"1-0\"]\n\n1-0\n";  // no moves at all
  std::vector<pgn_game_t> games = read_games(text);
  ASSERT_EQ(games.size(), 4u);
  EXPECT_EQ(games[0].number, 1);
  EXPECT_EQ(*pgn_tag(games[0], "Event"), "first");
  EXPECT_EQ(*pgn_tag(games[0], "White"), "A \"quoted\" name");
  EXPECT_EQ(joined(games[1].moves), "d4 d5");
  EXPECT_TRUE(games[1].tags.empty());
  // The '[' after "1. c4" is handed back to the reader, so the fourth game still gets its whole
  // tag section.
  EXPECT_EQ(joined(games[2].moves), "c4");
  EXPECT_EQ(*pgn_tag(games[2], "Event"), "third");
  EXPECT_EQ(games[3].number, 4);
  EXPECT_TRUE(games[3].moves.empty());
  EXPECT_EQ(games[3].result, "1-0");
  EXPECT_EQ(pgn_tag(games[3], "Site"), nullptr);
}

TEST(PgnReader, EmptyOrCommentOnlyFileHoldsNoGame) {
  EXPECT_TRUE(read_games("").empty());
  EXPECT_TRUE(read_games("  \n{just a comment}\n; and a line comment\n").empty());
}
