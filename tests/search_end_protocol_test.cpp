// The end of a search, seen from a GUI: the search counts as running until its bestmove line is
// out, so a position or a new table size sent right after go never changes what that search
// reports. The ThreadSanitizer build runs the stress loop too (SALVEX_STRESS_ROUNDS sets its
// length, 1000 rounds by default).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/game_record.h"
#include "tests/support/uci_search.h"

namespace {

// Positions without castling rights: their moves read the same with UCI_Chess960 on or off.
const char *const Plain[] = {
    "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f8c5 d2d3 e8g8",
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
};
// A Chess960 start whose king castles short as e1h1, and a position in which that text is no
// castling: the first searched with the castling as its only root move, the second sent
// right after that go.
const char *const Castling = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
const char *const Castled = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 w kq - 0 1";
const char *const CastlingGo = "go depth 1 searchmoves e1h1";

int stress_rounds() {
  const char *text = std::getenv("SALVEX_STRESS_ROUNDS");
  const int rounds = text != nullptr ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : 1000;
}

// The FEN a GameRecord starts from for a position line's tail ("startpos ..." or "fen ...").
std::string record_fen(const std::string &tail) {
  if (tail.rfind("fen ", 0) == 0) return tail.substr(4);
  return "startpos";
}

std::vector<std::string> record_moves(const std::string &tail) {
  std::vector<std::string> moves;
  const size_t at = tail.find(" moves ");
  if (at == std::string::npos) return moves;
  size_t from = at + 7;
  while (from < tail.size()) {
    size_t end = tail.find(' ', from);
    if (end == std::string::npos) end = tail.size();
    moves.push_back(tail.substr(from, end - from));
    from = end + 1;
  }
  return moves;
}

std::string engine_trouble(EngineProcess &engine) {
  const std::string errors = engine.error_text();
  return errors.empty() ? "no bestmove"
                        : "no bestmove; the engine wrote:\n" + errors.substr(0, 4000);
}

}  // namespace

// Every round: a position, a one-node search, and at once the next position and a new table
// size. Each best move belongs to the position its go searched.
TEST(SearchEnd, EveryBestMoveBelongsToItsPositionWhileTheNextRoundIsSetUp) {
  auto engine = ready_engine({"setoption name UCI_Chess960 value true"});
  const int rounds = stress_rounds();
  for (int round = 0; round < rounds; round++) {
    const bool castling = round % 4 == 3;
    const std::string tail = Plain[round % 3];
    engine->send(castling ? std::string("position fen ") + Castling : "position " + tail);
    engine->send(castling ? CastlingGo : "go nodes 1");
    engine->send(castling ? std::string("position fen ") + Castled
                          : "position " + std::string(Plain[(round + 1) % 3]));
    engine->send("setoption name Hash value " + std::to_string(4 + round % 2));
    const std::vector<std::string> lines = engine->read_until("bestmove");
    ASSERT_TRUE(!lines.empty() && starts_with(lines.back(), "bestmove"))
        << "round " << round << ": " << engine_trouble(*engine);
    const BestMoveLine best = parse_bestmove(lines.back());
    if (castling) {
      ASSERT_EQ(best.move, "e1h1") << "round " << round;
      continue;
    }
    GameRecord game(record_fen(tail));
    for (const std::string &move : record_moves(tail)) ASSERT_TRUE(game.play(move)) << move;
    ASSERT_TRUE(game.is_legal(best.move))
        << "round " << round << ": " << best.move << " in " << tail;
  }
  sync(*engine);
}

// The engine's output pipe is made one page small and filled so that the search's own lines
// still fit but its final report does not: the search has ended and waits to write while the
// next position arrives. Its best move is still the castling it searched, in its own text.
TEST(SearchEnd, Chess960CastlingKeepsItsTextWhenTheOutputIsReadSlowly) {
  // How many bytes the search's lines before its final report take, and one `d` of the
  // castling position.
  size_t search_bytes = 0, display_bytes = 0;
  {
    auto engine = ready_engine(
        {"setoption name UCI_Chess960 value true", std::string("position fen ") + Castling});
    engine->send("d");
    for (const std::string &line : engine->read_until("Key: ")) display_bytes += line.size() + 1;
    const SearchOutput out = run_go(*engine, CastlingGo);
    ASSERT_TRUE(out.answered);
    ASSERT_EQ(out.best.move, "e1h1");
    for (const std::string &line : out.lines) {
      if (starts_with(line, "info time ")) break;
      search_bytes += line.size() + 1;
    }
  }

  int held = 0;  // tries in which the final report was seen waiting
  for (const int slack : {8, 16, 24, 32, 40}) {
    auto engine = ready_engine(
        {"setoption name UCI_Chess960 value true", std::string("position fen ") + Castling});
    const int pipe = engine->set_output_pipe_size(4096);
    if (pipe != 4096) GTEST_SKIP() << "the output pipe cannot be made one page small";
    ASSERT_LT(search_bytes + size_t(slack) + display_bytes, size_t(pipe));
    // Filler: `d` diagrams, then readyok lines of 8 bytes, up to the room the search needs.
    size_t room = size_t(pipe) - search_bytes - size_t(slack);
    size_t filler = 0;
    for (; room >= display_bytes; room -= display_bytes, filler += display_bytes) engine->send("d");
    for (; room >= 8; room -= 8, filler += 8) engine->send("isready");
    engine->send(CastlingGo);
    // Wait until the engine has written all it can.
    int before = -1;
    for (int i = 0; i < 100; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const int now = engine->output_bytes_in_pipe();
      if (now == before && i >= 10) break;
      before = now;
    }
    held += before >= 0 && size_t(before) >= filler + search_bytes - 8;
    engine->send(std::string("position fen ") + Castled);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<std::string> lines = engine->read_until("bestmove");
    ASSERT_FALSE(lines.empty());
    ASSERT_TRUE(starts_with(lines.back(), "bestmove")) << lines.back();
    EXPECT_EQ(parse_bestmove(lines.back()).move, "e1h1") << "slack " << slack;
  }
  EXPECT_GT(held, 0) << "the final report was never held back: the filler missed its mark";
}
