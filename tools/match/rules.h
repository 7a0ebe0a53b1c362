// The rules of chess as the referee judges a game: the position reached, the legal moves in the
// engines' notation, standard algebraic notation for the score sheet, and the end of the game.
// This is the referee's only window onto the engine library's board and move generator.
//
// Chess960 games (chess960 = true) use the UCI Chess960 conventions at this border: castling is
// written as the king taking its own rook ("e1h1") and the FEN's castling field may name the
// rooks' files ("HAha", Shredder-FEN, or X-FEN); the library castles from any files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "position/fen.h"  // StartFen

struct board_t;

enum rules_end_t {
  RulesPlaying,
  RulesCheckmate,
  RulesStalemate,
  RulesRepetition,  // the same position for the third time
  RulesFiftyMoves,  // a hundred plies without a capture or a pawn move
  RulesNoMatingMaterial,
};

// Why a game ended, for the game line and the PGN comment.
const char *rules_end_name(rules_end_t end);

class rules_t {
 public:
  rules_t();
  ~rules_t();
  rules_t(const rules_t &other);
  rules_t &operator=(const rules_t &other);

  // Sets up the position of a six-field FEN. False, with the reason in *error, when the text is
  // not FEN the referee can judge (checked before the library reads it).
  bool set_fen(const std::string &fen, bool chess960, std::string *error);

  // The legal move that the UCI text names in this game's notation, or 0 when there is none.
  int move_from_uci(const std::string &text);
  // UCI text of a legal move in this game's notation.
  std::string move_to_uci(int move) const;
  // Standard algebraic notation of a legal move, with "+" or "#" ("Nbd7", "exd6", "O-O", "e8=Q+").
  std::string move_to_san(int move);
  // Plays a legal move.
  void play(int move);

  int side_to_move() const;  // 0 White, 1 Black
  // The position ends the game by the rules (checkmate first, then the draws), or RulesPlaying.
  rules_end_t end();

 private:
  std::unique_ptr<board_t> board_;
  std::vector<uint64_t> keys_;  // position keys of the game so far, the current one last
  bool chess960_ = false;
};
