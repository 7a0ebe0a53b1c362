/*
 * Drives an engine process by UCI text: sends commands, reads up to an expected line and picks
 * moves and numbers out of the output. ready_engine() ends with sync(), so the replies to its
 * set-up commands are consumed before a test's first search. run_go() then times one search, and
 * the parsing helpers work on the lines it collected.
 */
#include "tests/support/uci_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "tests/support/game_record.h"

using SteadyClock = std::chrono::steady_clock;

static double seconds_since(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

bool starts_with(const std::string &text, const std::string &prefix) {
  // Starting the backward search at 0 allows a match only at the beginning, so the rest of the
  // line is not scanned.
  return text.rfind(prefix, 0) == 0;
}

BestMoveLine parse_bestmove(const std::string &line) {
  std::istringstream in(line);
  std::string word, move, ponder_word, ponder;
  BestMoveLine best;
  if (!(in >> word) || word != "bestmove" || !(in >> move)) return best;
  best.move = move;
  if (in >> ponder_word && ponder_word == "ponder") in >> best.ponder;
  return best;
}

SearchOutput run_go(EngineProcess &engine, const std::string &go, double timeout) {
  SearchOutput output;
  const SteadyClock::time_point start = SteadyClock::now();
  engine.send(go);
  output.lines = engine.read_until("bestmove", timeout);
  output.seconds = seconds_since(start);
  // After a timeout the last line is not a bestmove, so answered stays false and best stays empty,
  // while seconds still holds the time waited.
  if (!output.lines.empty() && starts_with(output.lines.back(), "bestmove")) {
    output.answered = true;
    output.best = parse_bestmove(output.lines.back());
  }
  return output;
}

std::vector<std::string> lines_during(EngineProcess &engine, double seconds) {
  std::vector<std::string> lines;
  const SteadyClock::time_point start = SteadyClock::now();
  // Each read is given only what is left of the total, so steady output cannot prolong the loop:
  // 0.3 s into a 1 s wait, the next read gets 0.7 s.
  for (double left = seconds; left > 0.0; left = seconds - seconds_since(start)) {
    auto line = engine.read_line(left);
    if (!line) break;  // time is up, or the engine has ended
    lines.push_back(*line);
  }
  return lines;
}

std::vector<std::string> sync(EngineProcess &engine) {
  engine.send("isready");
  return engine.read_until("readyok");
}

int count_prefix(const std::vector<std::string> &lines, const std::string &prefix) {
  int count = 0;
  for (const std::string &line : lines) count += starts_with(line, prefix);
  return count;
}

int info_int(const std::string &line, const std::string &key, int fallback) {
  std::istringstream in(line);
  std::string word;
  while (in >> word) {
    // Whole words are compared, so "depth" does not match inside "seldepth"; the first match
    // decides, and a key without a number after it gives the fallback.
    if (word == key) {
      int value;
      return (in >> value) ? value : fallback;
    }
  }
  return fallback;
}

std::unique_ptr<EngineProcess> ready_engine(const std::vector<std::string> &commands) {
  auto engine = std::make_unique<EngineProcess>();
  engine->send("setoption name OwnBook value false");
  for (const std::string &command : commands) engine->send(command);
  sync(*engine);
  return engine;
}

std::string position_of(const std::string &fen) {
  return fen == "startpos" ? "position startpos" : "position fen " + fen;
}

long long final_nodes(const SearchOutput &out) {
  for (auto it = out.lines.rbegin(); it != out.lines.rend(); ++it) {
    // Going backwards finds the last such report. " nodes " has seven characters, so + 7 lands on
    // the number, and stoll stops at the space after it.
    if (starts_with(*it, "info time ")) return std::stoll(it->substr(it->find(" nodes ") + 7));
  }
  return -1;
}

std::vector<std::string> pv_of(const std::string &line) {
  std::vector<std::string> moves;
  // The space on each side keeps "multipv" from matching.
  const size_t at = line.find(" pv ");
  if (at == std::string::npos) return moves;
  std::istringstream words(line.substr(at + 4));
  for (std::string move; words >> move;) moves.push_back(move);
  return moves;
}

void expect_legal_answer(const std::string &fen, const BestMoveLine &best) {
  GameRecord game(fen);
  // A failed ASSERT returns from this function, so the ponder move is tested only after a legal
  // best move, as is_legal_reply() requires.
  ASSERT_TRUE(game.is_legal(best.move)) << best.move << " in " << fen;
  if (!best.ponder.empty()) {
    EXPECT_TRUE(game.is_legal_reply(best.move, best.ponder))
        << best.ponder << " after " << best.move << " in " << fen;
  }
}
