// A played game as PGN text: the seven tag roster, the set-up tags of a game that does not
// start from the standard position, and the moves in standard algebraic notation.
#pragma once

#include <string>
#include <vector>

struct pgn_record_t {
  std::string event = "?", site = "?", date = "????.??.??", round = "?";
  std::string white = "?", black = "?";
  std::string result = "*";  // "1-0", "0-1", "1/2-1/2" or "*"
  std::string fen;           // the start position; empty for the standard one
  bool chess960 = false;     // a Variant "chess960" tag (and the FEN tag always)
  std::string time_control;  // PGN form, seconds: "10+0.1"
  std::string termination;   // "normal", "adjudication", "time forfeit", ...
  std::vector<std::string> san;
  std::string comment;  // why the game ended, after the last move
};

// The game's PGN text, lines of at most 79 columns, ending in an empty line.
std::string pgn_format_game(const pgn_record_t &game);
