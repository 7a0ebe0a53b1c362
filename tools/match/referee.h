// The referee of a match: plays the games of a configuration between two engine processes per
// board, several boards at once, and keeps the score and the faults of each engine.
#pragma once

#include <string>
#include <vector>

#include "tools/match/match_config.h"

enum fault_t {
  FaultNone,
  FaultCrash,
  FaultIllegal,
  FaultForfeit,
  FaultStall,
  FaultProtocol,
  FaultCount
};

extern const char *const FaultNames[FaultCount];

struct match_tally_t {
  int games = 0;
  int wins[2] = {0, 0};  // by engine
  int draws = 0;
  int faults[2][FaultCount] = {};  // by engine
  int ponder_hits = 0;
  int ponder_misses = 0;
  int moves = 0;
  double max_stop_latency = 0.0;  // seconds from "stop" to the best move
  double min_clock_left = 1e9;    // seconds left on a clock just after a move, at the closest
  double min_clock_left_of[2] = {1e9, 1e9};  // the same by engine

  void add(const match_tally_t &other);
  int fault_count(int fault) const { return faults[0][fault] + faults[1][fault]; }
};

struct match_outcome_t {
  match_tally_t tally;
  std::string names[2];  // of the engines, as in the PGN
  // The sequential test, when the configuration asks for it: the finished pairs, their LLR,
  // and the verdict as first reached (games still in play then are finished and counted).
  sprt_pentanomial_t pentanomial;
  double llr = 0.0;
  sprt_verdict_t verdict = SprtUndecided;
};

// Plays the match and prints a line per game on standard output as each one ends (fault
// details go to standard error); with the sequential test on, no game starts once it decides.
// Throws std::runtime_error when an engine does not start, an opening cannot be played or the
// PGN file cannot be written.
match_outcome_t referee_play_match(const match_config_t &config,
                                   const std::vector<std::string> &openings);
