// A game as a GUI keeps it: the start position and the moves played, checked for legality with
// the engine's own rules, which are verified separately by the perft tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct board_t;

class GameRecord {
 public:
  // Starts from a FEN text ("startpos" for the start position).
  explicit GameRecord(const std::string &fen = "startpos");
  ~GameRecord();
  GameRecord(const GameRecord &) = delete;
  GameRecord &operator=(const GameRecord &) = delete;

  // Plays a move given in UCI text; false, changing nothing, when it is not legal here.
  bool play(const std::string &move);
  // The legal moves of the current position in UCI text.
  std::vector<std::string> legal_moves() const;
  bool is_legal(const std::string &move) const;
  // Whether reply is legal after the legal move `move` (a ponder move after a best move).
  bool is_legal_reply(const std::string &move, const std::string &reply) const;

  // The "position ..." command that sets up this game in the engine.
  std::string position_command() const;
  // Why the game is over ("checkmate", "stalemate", "fifty moves", "repetition",
  // "insufficient material"), or empty while it goes on.
  std::string result() const;
  bool white_to_move() const;
  const std::vector<std::string> &moves() const { return moves_; }

 private:
  std::string fen_;
  std::vector<std::string> moves_;
  std::unique_ptr<board_t> board_;
};
