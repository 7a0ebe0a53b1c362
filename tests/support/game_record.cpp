/*
 * Keeps a game as a starting position, the moves played and the current board, using the engine's
 * own move generator. Moves are compared as text against the generated legal moves before being
 * applied, so play and is_legal_reply only apply legal ones. The stored start and moves also give
 * the position command for an engine.
 */
#include "tests/support/game_record.h"

#include <algorithm>

#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "position/attack.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/list.h"
#include "position/move.h"
#include "tests/support/tables.h"

static std::string move_text(int move) {
  // Six bytes hold the longest move text, such as e7e8q, and its terminator. A failed conversion
  // gives an empty string.
  char text[6];
  return move_to_string(move, text, sizeof text) ? std::string(text) : std::string();
}

GameRecord::GameRecord(const std::string &fen) : fen_(fen), board_(std::make_unique<board_t>()) {
  // The tables are set up before the board is filled from the FEN.
  tables_init();
  board_from_fen(board_.get(), fen == "startpos" ? StartFen : fen.c_str());
}

GameRecord::~GameRecord() = default;

static std::vector<std::string> legal_texts(board_t *board) {
  list_t list;
  gen_legal_moves(&list, board);
  std::vector<std::string> texts;
  for (int i = 0; i < list.count; i++) texts.push_back(move_text(list.moves[i]));
  return texts;
}

std::vector<std::string> GameRecord::legal_moves() const { return legal_texts(board_.get()); }

bool GameRecord::is_legal(const std::string &move) const {
  const std::vector<std::string> legal = legal_moves();
  return std::find(legal.begin(), legal.end(), move) != legal.end();
}

bool GameRecord::is_legal_reply(const std::string &move, const std::string &reply) const {
  if (!is_legal(move)) return false;
  // The move is made on a copy, so asking about a reply leaves the game as it was.
  auto after = std::make_unique<board_t>();
  board_copy(after.get(), board_.get());
  undo_t undo;
  move_do(after.get(), move_from_string(move.c_str(), after.get()), &undo);
  const std::vector<std::string> legal = legal_texts(after.get());
  return std::find(legal.begin(), legal.end(), reply) != legal.end();
}

bool GameRecord::play(const std::string &move) {
  if (!is_legal(move)) return false;
  // The undo data is dropped: a played move cannot be taken back.
  undo_t undo;
  move_do(board_.get(), move_from_string(move.c_str(), board_.get()), &undo);
  moves_.push_back(move);
  return true;
}

std::string GameRecord::position_command() const {
  std::string command = fen_ == "startpos" ? "position startpos" : "position fen " + fen_;
  if (!moves_.empty()) command += " moves";
  for (const std::string &move : moves_) command += " " + move;
  return command;
}

bool GameRecord::white_to_move() const { return board_->side_to_move == WhiteSide; }

// The same position for the third time, counting back through the reversible plies.
static bool threefold(const board_t &board) {
  // seen starts at 1 for the current position. Steps of 2 keep the same side to move, and both
  // bounds keep the index inside the stored keys. After both sides move a knight out and back
  // twice, i = 4 and i = 8 match and seen reaches 3.
  int seen = 1;
  for (int i = 2; i <= board.reversible_plies && i <= board.key_stack_top; i += 2) {
    if (board.key_stack[board.key_stack_top - i] == board.position_key) seen++;
  }
  return seen >= 3;
}

// Bare kings, or a king and one minor piece against a bare king.
static bool insufficient_material(const board_t &board) {
  if (board.total_pieces == 2) return true;
  if (board.total_pieces != 3 || board.pawn_count[WhiteSide] + board.pawn_count[BlackSide] != 0)
    return false;
  // With three men and no pawns, the side with two pieces owns the extra one. Slot 0 holds the
  // king, so slot 1 is that piece.
  const int colour = board.piece_count[WhiteSide] == 2 ? WhiteSide : BlackSide;
  const int piece = board.cells[board.piece_list[colour][1]];
  return piece_is_knight(piece) || piece_is_bishop(piece);
}

std::string GameRecord::result() const {
  // No legal moves is tested first, so a mate on the move that completes 100 reversible plies
  // counts as checkmate, not as a draw.
  if (legal_moves().empty()) return board_is_check(board_.get()) ? "checkmate" : "stalemate";
  if (board_->reversible_plies >= 100) return "fifty moves";
  if (threefold(*board_)) return "repetition";
  if (insufficient_material(*board_)) return "insufficient material";
  // An empty string means that none of these endings applies.
  return "";
}
