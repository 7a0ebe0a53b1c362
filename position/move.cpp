#include "position/move.h"

#include "position/castle.h"

bool move_to_string(int move, char text[], int size) {
  if (size <= 5) return false;
  if (move == NullMove) {
    text[0] = 'n', text[1] = 'u', text[2] = 'l', text[3] = 'l', text[4] = '\0';
    return true;
  }
  square_to_string(move_from(move), &text[0], 3);
  square_to_string(move_to(move), &text[2], 3);
  if (move_is_promote(move)) {
    text[4] = "nbrq"[move_promote_index(move)];
    text[5] = '\0';
  }
  return true;
}

// Reads two characters as an isolated square name.
static int square_at(const char text[]) {
  const char name[3] = {text[0], text[0] == '\0' ? '\0' : text[1], '\0'};
  return square_from_string(name);
}

int move_from_string(const char text[], const board_t *board) {
  const int from = square_at(&text[0]);
  if (from == NoSquare) return NoMove;
  const int to = square_at(&text[2]);
  if (to == NoSquare) return NoMove;

  int move = move_make(from, to);
  // Promotion letters are lower case in UCI; some GUIs send capitals.
  switch (text[4]) {
    case '\0':
      break;
    case 'n':
    case 'N':
      move |= MovePromoteKnight;
      break;
    case 'b':
    case 'B':
      move |= MovePromoteBishop;
      break;
    case 'r':
    case 'R':
      move |= MovePromoteRook;
      break;
    case 'q':
    case 'Q':
      move |= MovePromoteQueen;
      break;
    default:
      return NoMove;
  }

  const int piece = board->cells[from];
  if (piece_is_pawn(piece)) {
    if (to == board->ep_target) move |= MoveKindEnPassant;
  } else if (piece_is_king(piece) && (to - from == 2 || to - from == -2)) {
    move |= MoveKindCastle;
  } else if (piece_is_king(piece) && (square_file(to) == FileG || square_file(to) == FileC) &&
             (to == from || board->cells[to] == (RookBit | (piece & 3)))) {
    // Chess960: the king stays and only the rook moves, or the rook stands on the king's
    // destination.
    move |= MoveKindCastle;
  }
  return move;
}

// The right whose castling moves the king from king_from and the rook from rook_from, or -1.
static int castle_right_of(const board_t *board, int king_from, int rook_from) {
  const int colour = square_rank(king_from) == Rank1 ? WhiteSide : BlackSide;
  for (int index = castle_index(colour, false); index <= castle_index(colour, true); index++) {
    const castle_path_t &path = board->castle_path[index];
    if (path.king_from == king_from && path.rook_from == rook_from) return index;
  }
  return -1;
}

bool move_to_uci(int move, const board_t *board, bool chess960, char text[], int size) {
  if (!chess960 || !move_is_castle(move) || size <= 5) return move_to_string(move, text, size);
  const int from = move_from(move);
  const int colour = square_rank(from) == Rank1 ? WhiteSide : BlackSide;
  const castle_path_t &path = board->castle_path[castle_index_of(colour, move_to(move))];
  if (path.king_from != from) return move_to_string(move, text, size);
  square_to_string(from, &text[0], 3);
  square_to_string(path.rook_from, &text[2], 3);
  return true;
}

int move_from_uci(const char text[], const board_t *board, bool chess960) {
  const int move = move_from_string(text, board);
  if (!chess960 || move == NoMove || move_is_promote(move)) return move;
  const int from = move_from(move);
  const int to = move_to(move);
  const int king = board->cells[from];
  if (!piece_is_king(king) || board->cells[to] != (RookBit | (king & 3))) return move;
  // The king taking a rook that is not its castling rook is no castling, whatever the files.
  const int index = castle_right_of(board, from, to);
  if (index < 0) return move_make(from, to);
  return move_make(from, board->castle_path[index].king_to) | MoveKindCastle;
}
