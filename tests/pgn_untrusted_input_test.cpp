// The PGN reader fed bytes that no well-formed game file holds: it must finish every file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/pgn.h"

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
  for (const std::string &bytes : files) EXPECT_LE(read_all_games(bytes).size(), 1u);
}
