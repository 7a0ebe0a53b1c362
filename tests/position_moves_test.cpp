// The move list of "position" and the "perft" command, seen from a GUI.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

// The FEN text and key the engine reports for its current position.
struct shown_t {
  std::string fen;
  std::string key;
};

shown_t show(EngineProcess &engine) {
  engine.send("d");
  shown_t shown;
  const auto fen = engine.wait_for("Fen: ");
  const auto key = engine.wait_for("Key: ");
  if (fen) shown.fen = fen->substr(5);
  if (key) shown.key = key->substr(5);
  return shown;
}

// Lines printed in answer to command, up to the readyok that follows it; for a perft, which
// counts on the search thread (isready is answered meanwhile), up to its total.
std::vector<std::string> answer(EngineProcess &engine, const std::string &command) {
  engine.send(command);
  if (command.rfind("perft ", 0) == 0) return engine.read_until("Nodes searched: ");
  engine.send("isready");
  auto lines = engine.read_until("readyok");
  if (!lines.empty()) lines.pop_back();
  return lines;
}

TEST(PositionMoves, LegalMovesArePlayedWithTheirKeys) {
  EngineProcess engine;
  ASSERT_TRUE(engine.wait_for("Salvex"));
  const struct {
    const char *moves;
    const char *key;
  } cases[] = {
      {"e2e4", "823C9B50FD114196"},
      {"e2e4 d7d5", "0756B94461C50FB0"},
      {"e2e4 d7d5 e4e5 f7f5", "22A48B5A8E47FF78"},
      {"e2e4  d7d5   e4e5 f7f5", "22A48B5A8E47FF78"},  // several blanks between tokens
  };
  for (const auto &c : cases) {
    EXPECT_TRUE(answer(engine, std::string("position startpos moves ") + c.moves).empty())
        << c.moves;
    EXPECT_EQ(show(engine).key, c.key) << c.moves;
  }
  // The same game from the same position given by FEN.
  answer(engine,
         "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4 d7d5 "
         "e4e5 f7f5");
  EXPECT_EQ(show(engine).key, "22A48B5A8E47FF78");
  answer(engine, "position fen 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1 moves b7b8n");
  EXPECT_EQ(show(engine).fen, "1N2k3/8/8/8/8/8/8/4K3 b - - 0 1");
}

TEST(PositionMoves, BadTokenStopsTheListAndKeepsThePositionReached) {
  EngineProcess engine;
  ASSERT_TRUE(engine.wait_for("Salvex"));
  const struct {
    const char *moves;
    const char *token;  // the bad one, as the info line names it
    const char *fen;    // position reached before it
  } cases[] = {
      {"e2e4 e7e5 e1e3 g8f6", "e1e3",
       "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"},
      {"e2e4 xx e7e5", "xx", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
      {"e2e4 e7e5q", "e7e5q", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
      {"e2e4 e7e5e3", "e7e5e3", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
      {"e2e", "e2e", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"e1g1", "e1g1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
  };
  for (const auto &c : cases) {
    const auto lines = answer(engine, std::string("position startpos moves ") + c.moves);
    ASSERT_EQ(lines.size(), 1u) << c.moves;
    EXPECT_EQ(lines[0].rfind("info string ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.token), std::string::npos) << lines[0];
    EXPECT_EQ(show(engine).fen, c.fen) << c.moves;
  }
}

TEST(PositionMoves, EnPassantThatExposesTheKeyIsRefused) {
  EngineProcess engine;
  ASSERT_TRUE(engine.wait_for("Salvex"));
  const auto lines = answer(engine, "position fen 8/5b2/8/3pP3/2K5/8/8/7k w - d6 0 1 moves e5d6");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("e5d6"), std::string::npos);
}

// Some GUIs write the promotion piece as a capital: it is read like the lower-case letter.
TEST(PositionMoves, PromotionLetterIsReadInEitherCase) {
  EngineProcess engine;
  ASSERT_TRUE(engine.wait_for("Salvex"));
  const std::string game = "position startpos moves a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 ";
  const std::string rest = "2qkbnr/2pppppp/2n5/8/8/8/1PPPPPPP/RNBQKBNR b KQk - 0 5";
  const struct {
    const char *move;
    const char *piece;
  } cases[] = {
      {"b7a8q", "Q"}, {"b7a8Q", "Q"}, {"b7a8R", "R"}, {"b7a8B", "B"}, {"b7a8N", "N"},
  };
  for (const auto &c : cases) {
    EXPECT_TRUE(answer(engine, game + c.move).empty()) << c.move;
    EXPECT_EQ(show(engine).fen, c.piece + rest) << c.move;
  }
}

// En passant can answer a check by landing in the checking line (in a position given by FEN:
// no game reaches one). Counts from an independent generator.
TEST(PositionMoves, EnPassantThatBlocksACheckIsGenerated) {
  EngineProcess engine;
  ASSERT_TRUE(engine.wait_for("Salvex"));
  answer(engine, "position fen 8/8/8/1k6/3Pp3/8/8/4KQ2 b - d3 0 1");
  const auto lines = answer(engine, "perft 1");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines.back(), "Nodes searched: 6");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "e4d3: 1"), lines.end());
  // Where it is the only legal move the position is not mate: the search plays it.
  engine.send("position fen 8/8/7R/1k1N4/3Pp3/8/8/R4QK1 b - d3 0 1");
  engine.send("go depth 2");
  const auto best = engine.wait_for("bestmove");
  ASSERT_TRUE(best);
  EXPECT_EQ(best->rfind("bestmove e4d3", 0), 0u) << *best;
}

// A game longer than the key history can hold keeps only its newest keys and goes on.
TEST(PositionMoves, GameLongerThanTheKeyHistoryIsPlayedToTheEnd) {
  EngineProcess engine;
  ASSERT_TRUE(engine.wait_for("Salvex"));
  std::string line =
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 990 1 moves";
  for (int i = 0; i < 1000; i++) line += " g1f3 g8f6 f3g1 f6g8";
  EXPECT_TRUE(answer(engine, line).empty());
  const shown_t shown = show(engine);
  EXPECT_EQ(shown.fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 4990 2001");
  EXPECT_EQ(shown.key, "463B96181691FC9C");
}

// Chess960 positions are read in either mode; UCI_Chess960 switches castling text to the king
// taking its rook and the FEN that "d" shows to Shredder-FEN.
TEST(PositionMoves, Chess960CastlingInStandardAndChess960Mode) {
  EngineProcess engine;
  ASSERT_TRUE(engine.wait_for("Salvex"));
  const std::string start = "position fen qbbnrnkr/pppppppp/8/8/8/8/PPPPPPPP/QBBNRNKR w HEhe - 0 1";
  const std::string after = "qbbnr1kr/pppppppp/4n3/8/8/4N3/PPPPPPPP/QBBNRRK1 b he - 3 2";
  EXPECT_TRUE(answer(engine, start + " moves f1e3 f8e6 g1g1").empty());
  EXPECT_EQ(show(engine).fen, after);
  answer(engine, "position startpos moves e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1g1");
  EXPECT_EQ(show(engine).fen, "rnbqk2r/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4");

  answer(engine, "setoption name UCI_Chess960 value true");
  EXPECT_TRUE(answer(engine, start + " moves f1e3 f8e6 g1h1").empty());
  EXPECT_EQ(show(engine).fen, after);
  answer(engine, "position startpos moves e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1h1");
  EXPECT_EQ(show(engine).fen, "rnbqk2r/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b ha - 5 4");
  const auto lines = answer(engine, "position fen 1r5k/8/8/8/8/8/8/1RK3R1 w GB - 0 1");
  EXPECT_TRUE(lines.empty());
  const auto divide = answer(engine, "perft 1");
  EXPECT_NE(std::find(divide.begin(), divide.end(), "c1b1: 1"), divide.end());
  EXPECT_NE(std::find(divide.begin(), divide.end(), "c1g1: 1"), divide.end());
  EXPECT_EQ(divide.back(), "Nodes searched: 24");
  // The king taking a rook of its own that no right names is refused.
  const auto refused =
      answer(engine, "position fen r2rk2r/8/8/8/8/8/8/RR2K1RR w KBkd - 0 1 moves e1g1");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].rfind("info string illegal move e1g1", 0), 0u) << refused[0];
  EXPECT_EQ(show(engine).fen, "r2rk2r/8/8/8/8/8/8/RR2K1RR w HBhd - 0 1");
}

TEST(PerftCommand, PrintsEachRootMoveThenTheTotal) {
  EngineProcess engine;
  ASSERT_TRUE(engine.wait_for("Salvex"));
  answer(engine, "position startpos moves e2e4 d7d5");
  const auto lines = answer(engine, "perft 3");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines.back(), "Nodes searched: 27226");  // counted by an independent generator
  EXPECT_EQ(lines.size() - 2, 31u);
  // Knight moves come before pawn moves: pieces are generated first.
  EXPECT_EQ(lines[0].rfind("e1e2: ", 0), 0u) << lines[0];
  long sum = 0;
  for (size_t i = 0; i + 2 < lines.size(); i++)
    sum += std::stol(lines[i].substr(lines[i].find(": ") + 2));
  EXPECT_EQ(sum, 27226);

  EXPECT_EQ(answer(engine, "perft 0"), std::vector<std::string>{"Nodes searched: 1"});
}

}  // namespace
