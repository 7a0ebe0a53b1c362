// What a match plays: the two engines with their options and clocks, the start positions, the
// number of games and how they are judged. Read from the referee's command line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/match/sprt.h"

// One "setoption name NAME value VALUE"; a button option has no value.
struct engine_option_t {
  std::string name;
  std::string value;
  bool has_value = true;
};

// One engine of a match: how to start it, what to set, its clock.
struct engine_setup_t {
  std::string command;  // run by /bin/sh, so it may carry arguments
  std::string name;     // for the report and the PGN; empty: the engine's "id name"
  std::vector<engine_option_t> options;
  int base_ms = 1000;  // clock at the start of a game
  int inc_ms = 10;     // added after each move
};

struct match_config_t {
  engine_setup_t engines[2];
  std::string openings;       // FEN or EPD file; empty with chess960: the Chess960 start positions
  int games = -1;             // -1: every position from first on, games_per_opening times each
  int first = 0;              // index of the first position
  int games_per_opening = 2;  // 2: colours swapped in the second game
  int concurrency = 1;        // games played at once, each with its own two engine processes
  bool ponder = false;
  int multipv = 1;
  int hash = 16;
  bool chess960 = false;
  int max_plies = 400;  // a game this long is adjudicated a draw; 0: no cap
  double slack = 5.0;   // seconds past the clock before a silent engine counts as stalled
  std::string pgn;      // file the games are written to; empty: none
  std::string event = "salvex match";
  // Draw adjudication (off when draw_moves is 0): from full move draw_from on, both engines
  // report scores within draw_score centipawns for draw_moves moves each.
  int draw_from = 0, draw_moves = 0, draw_score = 0;
  // Resign adjudication (off when resign_moves is 0): one engine reports at most -resign_score
  // and the other at least resign_score for resign_moves moves each.
  int resign_moves = 0, resign_score = 0;
  // The sequential test that may end the match before its games run out (off unless enabled).
  sprt_config_t sprt;
};

// A time control "BASE+INC" or "BASE" in milliseconds ("10000+100"), or in seconds when each
// number ends in 's' ("10s+0.1s"). False for anything else.
bool match_parse_tc(const std::string &text, int *base_ms, int *inc_ms);

// "Name=Value", or "Name" alone for a button; spaces around either part are dropped.
bool match_parse_option(const std::string &text, engine_option_t *option);

// The PGN TimeControl value of a clock ("10+0.1").
std::string match_tc_pgn(int base_ms, int inc_ms);

// Reads the command line (see salvex_referee.cpp); throws std::runtime_error on a bad one.
match_config_t match_parse_arguments(int argc, const char *const argv[]);
