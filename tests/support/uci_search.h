// Helpers for driving searches through the protocol: timing a go, reading its bestmove line,
// collecting output for a while.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

// The parts of a "bestmove X [ponder Y]" line; both empty when the line is not one.
struct BestMoveLine {
  std::string move;
  std::string ponder;
};

BestMoveLine parse_bestmove(const std::string &line);

bool starts_with(const std::string &text, const std::string &prefix);

// The lines of a finished search and the time from sending go to reading bestmove.
struct SearchOutput {
  std::vector<std::string> lines;  // the bestmove line last, when it came
  BestMoveLine best;
  double seconds = 0.0;
  bool answered = false;
};

// Sends the go line and reads until the bestmove line (or the timeout).
SearchOutput run_go(EngineProcess &engine, const std::string &go,
                    double timeout = EngineProcess::DefaultTimeout);

// Every line the engine prints during the next `seconds`.
std::vector<std::string> lines_during(EngineProcess &engine, double seconds);

// Sends isready and reads up to readyok: the engine has handled everything sent before.
std::vector<std::string> sync(EngineProcess &engine);

// Counts the lines starting with prefix.
int count_prefix(const std::vector<std::string> &lines, const std::string &prefix);

// The integer after `key` in an info line (e.g. "depth"), or fallback when it has none.
int info_int(const std::string &line, const std::string &key, int fallback = -1);

// An engine without its book (so that every go searches, whatever book file lies around) that
// has handled the commands.
std::unique_ptr<EngineProcess> ready_engine(const std::vector<std::string> &commands = {});

// The position command of a FEN, "startpos" for the start position.
std::string position_of(const std::string &fen);

// The node count of the search's final report ("info time T nodes N nps ..."), -1 without one.
long long final_nodes(const SearchOutput &out);

// The best move is legal in the position of fen, and so is its ponder move after it (gtest
// checks; wrap in ASSERT_NO_FATAL_FAILURE to stop at an illegal move).
void expect_legal_answer(const std::string &fen, const BestMoveLine &best);

// The moves after " pv " in an info line.
std::vector<std::string> pv_of(const std::string &line);
